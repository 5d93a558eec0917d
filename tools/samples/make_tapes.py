#!/usr/bin/env python3
"""Writes the sample routes' announcement files (samples/1tp.csv, samples/25tp.csv,
samples/30tp.csv).

One line an entry: text, step flag, sound flag. Code page 932, CR LF, as the
program reads them. Every "next stop" entry steps the fare display, so that the
whole journey runs from the tape's forward button alone: reset at section 1,
then "送り" once per stop.

Sound flags: 1 the next-stop chime, 2 a notice, 3 the terminus.
"""

import pathlib

from make_samples import ROUTE_30

THANKS = "ご乗車ありがとうございます。"
ASK = "お降りの方は、お知らせください。"

# Route 1: 駅前 to 北団地. (stop, what is said after its name, or None)
ROUTE_1 = [
    ("駅前", None),
    ("本町一丁目", None),
    ("本町二丁目", None),
    ("市役所前", "市役所へお越しの方は、こちらでお降りください。"),
    ("中央公園", None),
    ("市民文化会館・図書館前", None),
    ("県立病院前", None),
    ("桜ヶ丘", None),
    ("東小学校前", None),
    ("緑町三丁目", None),
    ("北高校前", None),
    ("北団地", None),
]

# Route 25: ＪＲ北口 to 森林公園; notices (flag 2, no step) after some stops.
ROUTE_25 = [
    ("ＪＲ北口", None),
    ("北口商店街", None),
    ("錦町", None),
    ("市民病院・保健センター前", "市民病院へお越しの方は、こちらが便利です。"),
    ("天神橋", None),
    ("天神橋北", None),
    ("中学校前", None),
    ("若葉台入口", None),
    ("若葉台", None),
    ("第2団地", None),
    ("第2団地A棟前", None),
    ("国道12号入口", None),
    ("上川原", None),
    ("川原公民館前", None),
    ("県立総合運動公園入口", None),
    ("総合運動公園", "運動公園へお越しの方は、こちらでお降りください。"),
    ("新田", None),
    ("新田東", None),
    ("工業団地第二工場前", None),
    ("工業団地中央", None),
    ("工業団地東", None),
    ("松原", None),
    ("松原小学校前", None),
    ("南台一丁目", None),
    ("南台三丁目", None),
    ("みどり野", None),
    ("みどり野ニュータウン入口", None),
    ("大池", None),
    ("大池温泉", "大池温泉へお越しの方は、次でお降りください。"),
    ("森林公園", None),
]

NOTICES_25 = {
    # after the entry that reaches this stop
    "国道12号入口": "この先、カーブが続きます。おつかまりください。",
    "工業団地東": "バスが止まるまで、席をお立ちにならないよう、お願いいたします。",
}


def tape(stops, notices=None):
    notices = notices or {}
    last = stops[-1][0]
    lines = []
    for k, (name, extra) in enumerate(stops[1:], start=1):
        if name == last:
            text = f"次は、終点、{name}です。お忘れ物のないよう、ご注意ください。"
        else:
            text = f"次は、{name}です。" + (extra or ASK)
        if k == 1:
            text = f"{THANKS}このバスは、{last}行きです。" + text
        lines.append((text, 1, 1))
        if name in notices:
            lines.append((notices[name], 0, 2))
    lines.append((f"終点、{last}です。ご乗車、ありがとうございました。", 0, 3))
    return lines


def to_csv(lines):
    out = []
    for text, step, sound in lines:
        assert '"' not in text
        out.append(f'"{text}",{step},{sound}')
    return ("\r\n".join(out) + "\r\n").encode("cp932")


def main():
    out = pathlib.Path(__file__).resolve().parents[2] / "samples"
    (out / "1tp.csv").write_bytes(to_csv(tape(ROUTE_1)))
    (out / "25tp.csv").write_bytes(to_csv(tape(ROUTE_25, NOTICES_25)))
    # The long regional line of the route samples, stop for stop.
    (out / "30tp.csv").write_bytes(to_csv(tape([(name, None) for name, _ in ROUTE_30])))


if __name__ == "__main__":
    main()
