#!/usr/bin/env python3
"""Writes the sample routes' CSV sources (samples/1.csv, samples/25.csv,
samples/30.csv) and their timetables (samples/1dia.csv, samples/25dia.csv,
samples/30dia.csv).

Stop names and distances are made up. Fares are distance based: 170 yen up to
2 km, then 32 yen for each further started km, rounded up to 10 yen. Build the
route files afterwards with:

    routecsv build samples/1.csv samples/1.hy3
    routecsv build samples/25.csv samples/25.hy3
    routecsv build samples/30.csv samples/30.hy3

Route 30 is a long regional line: every stop its own fare section, more ticket
numbers than the panel's 24 frames, and fares of four digits at its far end.
"""

import math
import pathlib

BASE_FARE = 170
BASE_KM = 2
PER_KM = 32


def fare(tenths, per_km=PER_KM):
    km = math.ceil(tenths / 10)
    raw = BASE_FARE + per_km * max(0, km - BASE_KM)
    return math.ceil(raw / 10) * 10


# Route 1: every stop is its own fare section. (name, km from the first stop)
ROUTE_1 = [
    ("駅前", 0.0),
    ("本町一丁目", 0.6),
    ("本町二丁目", 1.1),
    ("市役所前", 1.7),
    ("中央公園", 2.4),
    ("市民文化会館・図書館前", 3.2),
    ("県立病院前", 4.1),
    ("桜ヶ丘", 5.3),
    ("東小学校前", 6.0),
    ("緑町三丁目", 7.2),
    ("北高校前", 8.5),
    ("北団地", 9.6),
]

# Route 25: neighbouring stops of one fare section share a ticket number.
# (name, km, section); a section's distance is that of its first stop.
ROUTE_25 = [
    ("ＪＲ北口", 0.0, 1),
    ("北口商店街", 0.5, 2),
    ("錦町", 1.0, 3),
    ("市民病院・保健センター前", 1.6, 4),
    ("天神橋", 2.3, 5),
    ("天神橋北", 2.7, 5),
    ("中学校前", 3.1, 6),
    ("若葉台入口", 3.8, 7),
    ("若葉台", 4.2, 7),
    ("第2団地", 4.9, 8),
    ("第2団地A棟前", 5.2, 8),
    ("国道12号入口", 5.9, 9),
    ("上川原", 6.6, 10),
    ("川原公民館前", 7.4, 11),
    ("県立総合運動公園入口", 8.3, 12),
    ("総合運動公園", 8.8, 12),
    ("新田", 9.6, 13),
    ("新田東", 10.3, 14),
    ("工業団地第二工場前", 11.2, 15),
    ("工業団地中央", 12.0, 16),
    ("工業団地東", 12.5, 16),
    ("松原", 13.4, 17),
    ("松原小学校前", 14.1, 18),
    ("南台一丁目", 14.9, 19),
    ("南台三丁目", 15.6, 20),
    ("みどり野", 16.5, 21),
    ("みどり野ニュータウン入口", 17.3, 22),
    ("大池", 18.4, 23),
    ("大池温泉", 18.9, 23),
    ("森林公園", 20.1, 24),
]


# Route 30: (name, km from the first stop). Regional fares: 40 yen a km past
# the first 2 km.
ROUTE_30_PER_KM = 40
ROUTE_30 = [
    ("中央バスターミナル", 0.0),
    ("県庁前", 0.8),
    ("大手町", 1.5),
    ("城址公園", 2.4),
    ("川端町", 3.6),
    ("新川橋", 4.9),
    ("東高校前", 6.1),
    ("水道局前", 7.4),
    ("平和台", 8.8),
    ("田町", 10.3),
    ("上田町", 11.7),
    ("農協前", 13.2),
    ("中野", 14.8),
    ("中野小学校前", 16.1),
    ("杉の沢入口", 17.9),
    ("杉の沢", 19.4),
    ("大沢口", 21.0),
    ("大沢", 22.7),
    ("ダム管理所前", 24.5),
    ("湖畔公園", 26.2),
    ("湖畔", 27.6),
    ("峠下", 29.5),
    ("峠", 31.8),
    ("峠の茶屋", 33.0),
    ("西沢", 34.9),
    ("西沢分校前", 36.3),
    ("山の上", 38.2),
    ("林道入口", 39.9),
    ("滝見橋", 41.4),
    ("滝の上", 42.8),
    ("温泉街入口", 44.1),
    ("温泉郷", 45.3),
]


def rows_for(stops, per_km=PER_KM):
    """stops: (name, km, ticket). Returns (name, ticket, columns 1..last ticket)."""
    section_km = {}
    for _, km, ticket in stops:
        section_km.setdefault(ticket, round(km * 10))
    columns = max(24, max(ticket for _, _, ticket in stops))
    rows = []
    for name, _, ticket in stops:
        here = section_km[ticket]
        cols = [fare(here - section_km[t], per_km) if t < ticket else 0
                for t in range(1, columns + 1)]
        rows.append((name, ticket, cols))
    return rows


def to_csv(rows):
    # The layout routecsv dump writes: columns up to the last non-zero one anywhere.
    last = max((i + 1 for _, _, cols in rows for i, v in enumerate(cols) if v), default=0)
    lines = []
    for name, ticket, cols in rows:
        assert "," not in name and '"' not in name
        lines.append(",".join([name, str(ticket)] + [str(v) for v in cols[:last]]))
    return "\n".join(lines) + "\n"


# The timetables: a bus of 24 km/h between stops, 20 s at each stop on the way.
SECONDS_PER_KM = 150
DWELL = 20
FIRST_DEPARTURE = {"1": 7 * 3600, "25": 8 * 3600 + 15 * 60, "30": 9 * 3600 + 40 * 60}


def clock(seconds):
    return f"{seconds // 3600}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


def timetable(stops, first_departure):
    """stops: (name, km, ticket). One line a stop: name, arrival, departure."""
    lines = ["# stop name,arrival,departure"]
    last = len(stops) - 1
    for k, (name, km, _) in enumerate(stops):
        run = round(km * SECONDS_PER_KM / 10) * 10
        arrival = first_departure + run + DWELL * max(0, k - 1)
        arrive = "" if k == 0 else clock(arrival)
        depart = "" if k == last else clock(arrival + (DWELL if k else 0))
        lines.append(f"{name},{arrive},{depart}")
    return "\n".join(lines) + "\n"


def main():
    out = pathlib.Path(__file__).resolve().parents[2] / "samples"
    route_1 = [(name, km, k + 1) for k, (name, km) in enumerate(ROUTE_1)]
    for number, stops in (("1", route_1), ("25", ROUTE_25)):
        (out / f"{number}.csv").write_text(to_csv(rows_for(stops)), encoding="utf-8", newline="\n")
        (out / f"{number}dia.csv").write_text(
            timetable(stops, FIRST_DEPARTURE[number]), encoding="utf-8", newline="\n")
    route_30 = [(name, km, k + 1) for k, (name, km) in enumerate(ROUTE_30)]
    (out / "30.csv").write_text(to_csv(rows_for(route_30, ROUTE_30_PER_KM)), encoding="utf-8",
                                newline="\n")
    (out / "30dia.csv").write_text(timetable(route_30, FIRST_DEPARTURE["30"]), encoding="utf-8",
                                   newline="\n")


if __name__ == "__main__":
    main()
