/*
 * Turns the settings records into the bytes of the settings file and back. Layout walks the fields
 * in file order and hands each one to an io object: Writer appends it to its bytes, Reader
 * overwrites it with the next value of the input. Write and Read only pick the object and start
 * the walk. The file carries no tags, so a field is known solely by its place, and a change to
 * Layout changes both directions at once.
 */
#include "records/SettingsFile.h"

#include "platform/BinaryIo.h"

namespace settings_file {
namespace {

constexpr int16_t DigitFormatCount = 24;

// One description of the layout serves both directions, so that reading and
// writing cannot drift apart.
class Writer {
public:
    void i16(const int16_t& v) { m_out.writeI16(v); }
    void i32(const int32_t& v) { m_out.writeI32(v); }
    void color(const uint32_t& v) { m_out.writeU32(v); }
    void text(const QString& v, const char* name) {
        // Only the first text that does not fit is named; the walk goes on, and Write then gives
        // back no bytes at all.
        if (!m_out.writeText(v) && m_tooLong.isEmpty()) {
            m_tooLong = QString::fromLatin1(name);
        }
    }
    void count() { m_out.writeI16(DigitFormatCount); }

    const QByteArray& data() const { return m_out.data(); }
    const QString& tooLong() const { return m_tooLong; }

private:
    platform::BinaryWriter m_out;
    QString m_tooLong;
};

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_in(bytes) {}

    void i16(int16_t& v) { v = m_in.readI16(); }
    void i32(int32_t& v) { v = m_in.readI32(); }
    void color(uint32_t& v) { v = m_in.readU32(); }
    // The name is ignored; it is there so that Layout can make the same call on either object.
    void text(QString& v, const char*) { v = m_in.readText(); }
    // Whatever the file says, block 11 holds 24 records.
    void count() { m_in.readI16(); }

private:
    platform::BinaryReader m_in;
};

// For writing, Data is a const SettingsData, which is why Writer takes const references. The order
// and width of the calls are the format: two swapped calls may still compile, yet misread files
// written before. The 17 texts take 2 count bytes each and the other fields 358 bytes, together
// the 392 of FixedBytes.
template <class Io, class Data> void Layout(Io& io, Data& d) {
    auto& o = d.options;

    // 1: folders
    io.text(o.FareDataFolder, "FareDataFolder");
    io.text(o.BroadcastDataFolder, "BroadcastDataFolder");

    // 2: ticket numbers and panel
    io.i16(o.AutoTicketNumbers);
    for (auto& c : o.TicketNumberColor) {
        io.color(c);
    }
    io.i16(o.TicketNumberStyle);
    io.i16(o.PadTicketNumbers);
    io.i16(o.PanelAssignAuto);
    io.i16(o.PanelAssignIndividual);
    for (auto& image : o.PanelImage) {
        io.i16(image.BuiltIn);
        io.i16(image.User);
    }
    // The paths of all the pictures follow the flags of all the pictures, so this cannot be joined
    // with the loop above.
    for (auto& image : o.PanelImage) {
        io.text(image.Path, "PanelImage.Path");
    }

    // 3: digit colours and information digits
    io.color(o.DigitBackColor);
    io.color(o.DigitBaseForeColor);
    io.color(o.DigitForeColor);
    auto& info = o.InfoDigits;
    io.i16(info.ShowStopOrder);
    io.i16(info.StopOrderFrame);
    io.i16(info.StopOrderFromZero);
    io.i16(info.ShowTicketNumber);
    io.i16(info.TicketNumberFrame);
    io.i16(info.ShowRouteNumber);
    io.i16(info.RouteNumberFrame);
    io.i16(info.ShowDataColumn);
    io.i16(info.DataColumn);
    io.i16(info.DataColumnFrame);

    // 4: stop-name style
    auto& name = o.StopNameStyle;
    io.color(name.BackColor);
    io.color(name.ForeColor);
    io.i16(name.FontMode);
    io.i16(name.FontBold);
    io.i16(name.PrefixMode);
    io.color(name.PrefixColor);
    io.i16(name.PrefixFontMode);
    io.i16(name.PrefixBold);

    // 5: sounds
    io.text(o.RouteSetSound, "RouteSetSound");
    io.text(o.ResetSound, "ResetSound");
    auto& step = o.StepSound;
    io.i16(step.Always);
    io.i16(step.ByColumn);
    io.i16(step.Sync);
    io.i16(step.Async);
    io.text(step.File, "StepSound.File");
    io.i16(step.Column);
    io.text(step.File1, "StepSound.File1");
    io.text(step.File2, "StepSound.File2");
    io.text(step.File3, "StepSound.File3");
    auto& pre = o.PreBroadcastSound;
    io.i16(pre.Always);
    io.i16(pre.ByFlag);
    io.i16(pre.Sync);
    io.i16(pre.Async);
    io.text(pre.File, "PreBroadcastSound.File");
    io.text(pre.File1, "PreBroadcastSound.File1");
    io.text(pre.File2, "PreBroadcastSound.File2");
    io.text(pre.File3, "PreBroadcastSound.File3");

    // 6: ticket preview
    io.i16(o.UseTicketPreview);
    io.text(o.TicketPluginPath, "TicketPluginPath");
    for (auto& flag : o.TicketDateModeFlags) {
        io.i16(flag);
    }
    io.text(o.TicketFixedDate, "TicketFixedDate");

    // 7: console
    auto& c = d.console;
    io.i16(c.EntryMode);
    io.i32(c.ScrollSpeed);
    io.i32(c.ScrollInterval);
    io.i16(c.LateNightFare);
    io.i16(c.PreviewOpen);
    io.i32(c.ConsoleLeft);
    io.i32(c.ConsoleTop);

    // 8: panel
    io.i32(d.panel.PanelLeft);
    io.i32(d.panel.PanelTop);

    // 9: custom colours
    for (auto& colour : d.customColors) {
        io.color(colour);
    }

    // 10 and 11: the digit formats
    io.count();
    for (auto& f : d.digitFormats) {
        io.i16(f.Shift);
        io.i16(f.ZeroMode);
        io.i16(f.FillZero);
    }
}

} // namespace

std::optional<QByteArray> Write(const SettingsData& data, QString* tooLong) {
    Writer w;
    Layout(w, data);
    if (!w.tooLong().isEmpty()) {
        if (tooLong) {
            *tooLong = w.tooLong();
        }
        return std::nullopt;
    }
    return w.data();
}

SettingsData Read(const QByteArray& bytes) {
    SettingsData d;
    Reader r(bytes);
    // Each field is overwritten, so no default of SettingsData survives: empty input gives zeros
    // and empty texts. Bytes after the last record are ignored.
    Layout(r, d);
    return d;
}

} // namespace settings_file
