/*
 * Converts between the file's records, with their flags, 16-bit switches and packed colours, and
 * the typed settings value. ToRecords goes one way and checks nothing. The way back runs through
 * TakeOptions, which feeds the fields one by one to a Taking; that object either accepts whatever
 * the file has or stops at the first value a dialog control would refuse. FromRecords does both: a
 * lenient pass gives the file's own view, then a strict pass lays the file over the settings in
 * force. Because a refusal stops what follows, the order of the calls in TakeOptions decides the
 * result.
 */
#include "records/SettingsValue.h"

#include "platform/ControlName.h"
#include "records/OptionNames.h"

#include <array>

namespace settings_file {

// For example 0x0072D2F8 becomes red 0xF8, green 0xD2, blue 0x72. A top byte in the file is lost
// here, and StoredColor writes it back as 0.
settings::Color ColorOf(uint32_t stored) {
    return settings::Color::FromBgr(stored);
}

uint32_t StoredColor(settings::Color c) {
    return c.bgr();
}

namespace {

// Writes exactly 0 or 1, the two values that a strict Taking accepts for a switch.
constexpr CheckValue Check(bool on) {
    return on ? 1 : 0;
}

// A group of exclusive choices as the file's flags, one for each choice in
// the order of the enum after its None.
template <class E, size_t N> std::array<Flag, N> Flags(E chosen) {
    std::array<Flag, N> flags{};
    flags.fill(NotChosen);
    // None is 0 and has no flag of its own; without this test its index would be -1. The others
    // sit one place below their enum value: TicketDate::RouteSet is 2 and sets flags[1]. N
    // therefore has to equal the number of choices besides None.
    if (chosen != E::None) {
        flags[size_t(int(chosen) - 1)] = Chosen;
    }
    return flags;
}

// The flags back as one choice: as the dialog's choices take them one after
// the other, the last one chosen wins, and none chosen leaves none.
template <class E, size_t N> E Choice(const std::array<Flag, N>& flags) {
    E chosen = E::None;
    for (size_t i = 0; i < N; ++i) {
        // Whatever differs from NotChosen counts as chosen. With both panel flags set, i = 0 gives
        // Auto and i = 1 replaces it with Individual, so writing the value again leaves only the
        // second flag set.
        if (flags[i] != NotChosen) {
            chosen = E(int(i) + 1);
        }
    }
    return chosen;
}

// PictureSource's order is BuiltIn then User, as the file's.
template <class E> E Choice2(Flag first, Flag second) {
    // For groups the records keep as two separate fields; the caller passes them in the order of
    // the enum, such as Sync before Async.
    return Choice<E, 2>({first, second});
}

} // namespace

SettingsData ToRecords(const settings::Value& v) {
    SettingsData d;
    const settings::Options& t = v.options;
    Options& o = d.options;
    o.FareDataFolder = t.FareDataFolder;
    o.BroadcastDataFolder = t.BroadcastDataFolder;
    o.AutoTicketNumbers = Check(t.AutoTicketNumbers);
    for (size_t i = 0; i < 3; ++i) {
        o.TicketNumberColor[i] = StoredColor(t.TicketNumberColor[i]);
    }
    // The cast narrows to the file's 16 bits without a range check; -1, no selection, passes
    // through unchanged.
    o.TicketNumberStyle = ListIndex(t.TicketNumberStyle);
    o.PadTicketNumbers = Check(t.PadTicketNumbers);
    const auto assign = Flags<settings::PanelAssignment, 2>(t.PanelAssign);
    o.PanelAssignAuto = assign[0];
    o.PanelAssignIndividual = assign[1];
    for (size_t i = 0; i < 3; ++i) {
        const auto source = Flags<settings::PictureSource, 2>(t.Panel[i].Source);
        // Filled by position: the built-in flag, the user flag, the path. The path is kept even
        // when the source is not User.
        o.PanelImage[i] = {source[0], source[1], t.Panel[i].Path};
    }
    o.DigitBackColor = StoredColor(t.DigitBackColor);
    o.DigitBaseForeColor = StoredColor(t.DigitBaseForeColor);
    o.DigitForeColor = StoredColor(t.DigitForeColor);
    const settings::InfoDigits& ti = t.Info;
    // This list and the braced ones below go by the member order of the record structs.
    // Neighbouring members often share one 16-bit type, so a swapped pair would compile and store
    // values under the wrong setting.
    o.InfoDigits = {Check(ti.ShowStopOrder),    ListIndex(ti.StopOrderFrame),
                    Check(ti.StopOrderFromZero), Check(ti.ShowTicketNumber),
                    ListIndex(ti.TicketNumberFrame), Check(ti.ShowRouteNumber),
                    ListIndex(ti.RouteNumberFrame),  Check(ti.ShowDataColumn),
                    ListIndex(ti.DataColumn),        ListIndex(ti.DataColumnFrame)};
    const settings::StopNameStyle& ts = t.StopName;
    o.StopNameStyle = {StoredColor(ts.BackColor),    StoredColor(ts.ForeColor),
                       ListIndex(ts.FontMode),       Check(ts.FontBold),
                       ListIndex(ts.PrefixMode),    StoredColor(ts.PrefixColor),
                       ListIndex(ts.PrefixFontMode), Check(ts.PrefixBold)};
    o.RouteSetSound = t.RouteSetSound;
    o.ResetSound = t.ResetSound;
    const auto stepChoice = Flags<settings::StepChimeChoice, 2>(t.Step.Choice);
    const auto stepPlay = Flags<settings::Playing, 2>(t.Step.Play);
    // The two choice flags come before the two playing flags, each pair in its enum's order.
    o.StepSound = {stepChoice[0], stepChoice[1],          stepPlay[0],
                   stepPlay[1],   t.Step.File,            ListIndex(t.Step.Column),
                   t.Step.File1,  t.Step.File2,           t.Step.File3};
    const auto preChoice = Flags<settings::PreChimeChoice, 2>(t.PreBroadcast.Choice);
    const auto prePlay = Flags<settings::Playing, 2>(t.PreBroadcast.Play);
    o.PreBroadcastSound = {preChoice[0],          preChoice[1],          prePlay[0],
                           prePlay[1],            t.PreBroadcast.File,   t.PreBroadcast.File1,
                           t.PreBroadcast.File2,  t.PreBroadcast.File3};
    o.UseTicketPreview = Check(t.UseTicketPreview);
    o.TicketPluginPath = t.TicketPluginPath;
    o.TicketDateModeFlags = Flags<settings::TicketDate, 3>(t.DateMode);
    o.TicketFixedDate = t.TicketFixedDate;

    const settings::ConsoleState& tc = v.console;
    // The entry mode is narrowed but not limited to 0 and 1, as other numbers are allowed to stay
    // in the file.
    d.console = {int16_t(tc.EntryMode), tc.ScrollSpeed,       tc.ScrollInterval,
                 Check(tc.LateNightFare), Check(tc.PreviewOpen), tc.ConsoleLeft,
                 tc.ConsoleTop};
    d.panel = {v.panel.PanelLeft, v.panel.PanelTop};
    // Copied as raw words, not through Color, so that a top byte in them is kept.
    d.customColors = v.customColors;
    for (size_t k = 0; k < v.digitFormats.size(); ++k) {
        const settings::DigitFormat& f = v.digitFormats[k];
        d.digitFormats[k] = {f.Shift, f.ZeroMode, f.FillZero};
    }
    return d;
}

namespace {

// Takes the file's fields into `to` one by one in the dialog's order, until
// one is refused; from then on the fields keep what `to` held.
class Taking {
public:
    // Keeps a pointer to the caller's optional, which has to outlive this object and be empty at
    // the start; if it already holds a refusal, nothing is taken.
    explicit Taking(std::optional<RefusedValue>& refused) : m_refused(&refused) {}
    // Takes every field as the file has it, refusing nothing: a switch is
    // on when not 0, a list index stays as it is.
    Taking() = default;

    // The refusal itself is the stop mark. Without an optional to fill, this is never true.
    bool stopped() const { return m_refused && m_refused->has_value(); }

    void text(QString& to, const QString& from) {
        if (!stopped()) {
            // The cut is made in both modes, so the lenient view of the file has shortened texts
            // as well.
            to = from.left(TextFieldMaxLength);
        }
    }
    void caption(QString& to, const QString& from) {
        if (!stopped()) {
            to = from;
        }
    }
    // The refusal names the control that would hold the value: control, or
    // element index of that array.
    void check(bool& to, CheckValue from, QLatin1StringView control, int index = -1) {
        if (stopped()) {
            return;
        }
        // Lenient: a stored 2 or -1 switches on.
        if (!m_refused) {
            to = from != 0;
            return;
        }
        // Strict: a stored 2 or -1 is refused, and `to` keeps the value it had.
        if (from != 0 && from != 1) {
            refuse(control, index);
            return;
        }
        to = from == 1;
    }
    // -1 leaves the list without a selection.
    void list(int& to, ListIndex from, int entries, QLatin1StringView control, int index = -1) {
        if (stopped()) {
            return;
        }
        // With 12 entries, -1 to 11 are taken and 12 is refused. Without a refusal to fill, an
        // index outside the list goes through, so users of the lenient result cannot rely on the
        // range.
        if (m_refused && (from < -1 || from >= entries)) {
            refuse(control, index);
            return;
        }
        to = from;
    }
    void color(settings::Color& to, uint32_t from) {
        if (!stopped()) {
            to = ColorOf(from);
        }
    }
    // Choices never refuse: a group ends as its flags say, whatever it was.
    template <class E> void choice(E& to, E from) {
        if (!stopped()) {
            to = from;
        }
    }

private:
    // The callers test stopped() first, so the first refusal is never replaced by a later one. A
    // negative index means a control that stands alone and is named as it is.
    void refuse(QLatin1StringView control, int index) {
        *m_refused = RefusedValue::InvalidPropertyValue(
            index < 0 ? QString(control) : platform::ControlName(control, index));
    }

    // Null selects the lenient mode.
    std::optional<RefusedValue>* m_refused = nullptr;
};

// The lists' entries: the numbering styles, the 24 frames, the 150 data
// columns, and the stop-name page's three lists.
constexpr int Styles = 12, Frames = 24, Columns = 150;
constexpr int FontModes = 5, PrefixModes = 3, PrefixFontModes = 4;

// Each call may be the one that stops the rest, so moving a line changes which fields keep their
// old values and which control is named. For example, a numbering style of 12 leaves the folders,
// the first switch and the ticket colours taken, while all later fields stay as `t` had them.
void TakeOptions(settings::Options& t, const Options& o, Taking& take,
                 bool* picturesReached = nullptr) {
    using namespace settings;
    take.text(t.FareDataFolder, o.FareDataFolder);
    take.text(t.BroadcastDataFolder, o.BroadcastDataFolder);
    take.check(t.AutoTicketNumbers, o.AutoTicketNumbers, option_names::ticketNumbersCheck);
    for (size_t i = 0; i < 3; ++i) {
        take.color(t.TicketNumberColor[i], o.TicketNumberColor[i]);
    }
    take.list(t.TicketNumberStyle, o.TicketNumberStyle, Styles, option_names::ticketStyleList);
    take.check(t.PadTicketNumbers, o.PadTicketNumbers, option_names::ticketZeroCheck);
    take.choice(t.PanelAssign,
                Choice2<PanelAssignment>(o.PanelAssignAuto, o.PanelAssignIndividual));
    // Neither choices nor texts can refuse, so from the panel assignment to the last path the
    // pictures are taken all together or not at all.
    for (size_t i = 0; i < 3; ++i) {
        const PanelImageSetting& image = o.PanelImage[i];
        take.choice(t.Panel[i].Source, Choice2<PictureSource>(image.BuiltIn, image.User));
    }
    for (size_t i = 0; i < 3; ++i) {
        take.text(t.Panel[i].Path, o.PanelImage[i].Path);
    }
    // False only when one of the two ticket switches or the numbering style was refused. Lenient
    // callers pass no pointer.
    if (picturesReached) {
        *picturesReached = !take.stopped();
    }
    take.color(t.DigitBackColor, o.DigitBackColor);
    take.color(t.DigitBaseForeColor, o.DigitBaseForeColor);
    take.color(t.DigitForeColor, o.DigitForeColor);
    const InfoDigitsSetting& i = o.InfoDigits;
    take.check(t.Info.ShowStopOrder, i.ShowStopOrder, option_names::infoDigitCheck, 0);
    take.list(t.Info.StopOrderFrame, i.StopOrderFrame, Frames, option_names::infoDigitList, 0);
    // The control numbers do not follow the order of the fields: counting from zero is check 4,
    // though it is taken between checks 0 and 1.
    take.check(t.Info.StopOrderFromZero, i.StopOrderFromZero, option_names::infoDigitCheck, 4);
    take.check(t.Info.ShowTicketNumber, i.ShowTicketNumber, option_names::infoDigitCheck, 1);
    take.list(t.Info.TicketNumberFrame, i.TicketNumberFrame, Frames, option_names::infoDigitList,
              1);
    take.check(t.Info.ShowRouteNumber, i.ShowRouteNumber, option_names::infoDigitCheck, 2);
    take.list(t.Info.RouteNumberFrame, i.RouteNumberFrame, Frames, option_names::infoDigitList, 2);
    take.check(t.Info.ShowDataColumn, i.ShowDataColumn, option_names::infoDigitCheck, 3);
    // The column is list 4 and has 150 entries, its frame is list 3 and has 24; the column is
    // tested first.
    take.list(t.Info.DataColumn, i.DataColumn, Columns, option_names::infoDigitList, 4);
    take.list(t.Info.DataColumnFrame, i.DataColumnFrame, Frames, option_names::infoDigitList, 3);
    const StopNameStyleSetting& s = o.StopNameStyle;
    take.color(t.StopName.BackColor, s.BackColor);
    take.color(t.StopName.ForeColor, s.ForeColor);
    take.list(t.StopName.FontMode, s.FontMode, FontModes, option_names::nameFontList);
    take.check(t.StopName.FontBold, s.FontBold, option_names::nameBoldCheck);
    take.list(t.StopName.PrefixMode, s.PrefixMode, PrefixModes, option_names::prefixModeList);
    take.color(t.StopName.PrefixColor, s.PrefixColor);
    take.list(t.StopName.PrefixFontMode, s.PrefixFontMode, PrefixFontModes,
              option_names::prefixFontList);
    take.check(t.StopName.PrefixBold, s.PrefixBold, option_names::prefixBoldCheck);
    take.text(t.RouteSetSound, o.RouteSetSound);
    take.text(t.ResetSound, o.ResetSound);
    const StepSoundSetting& step = o.StepSound;
    // Playing is taken before the choice, the reverse of the file's order; as neither can refuse,
    // the result is the same.
    take.choice(t.Step.Play, Choice2<Playing>(step.Sync, step.Async));
    take.choice(t.Step.Choice, Choice2<StepChimeChoice>(step.Always, step.ByColumn));
    take.text(t.Step.File, step.File);
    // A refused column leaves the three files below at their old values, while the single file
    // above is already taken.
    take.list(t.Step.Column, step.Column, Columns, option_names::fareColumnList);
    take.text(t.Step.File1, step.File1);
    take.text(t.Step.File2, step.File2);
    take.text(t.Step.File3, step.File3);
    const PreBroadcastSoundSetting& pre = o.PreBroadcastSound;
    take.choice(t.PreBroadcast.Play, Choice2<Playing>(pre.Sync, pre.Async));
    take.choice(t.PreBroadcast.Choice, Choice2<PreChimeChoice>(pre.Always, pre.ByFlag));
    take.text(t.PreBroadcast.File, pre.File);
    take.text(t.PreBroadcast.File1, pre.File1);
    take.text(t.PreBroadcast.File2, pre.File2);
    take.text(t.PreBroadcast.File3, pre.File3);
    // The last value that can be refused. If it is, the plug-in path, the date mode and the fixed
    // date keep their old values too.
    take.check(t.UseTicketPreview, o.UseTicketPreview, option_names::ticketPreviewCheck);
    take.text(t.TicketPluginPath, o.TicketPluginPath);
    take.choice(t.DateMode, Choice<TicketDate, 3>(o.TicketDateModeFlags));
    // The fixed date is a label's caption, which holds any length.
    take.caption(t.TicketFixedDate, o.TicketFixedDate);
}

} // namespace

// TakeOptions assigns each field and a lenient Taking never stops, so none of the defaults in `t`
// remain.
settings::Options TypedOptions(const Options& records) {
    settings::Options t;
    Taking asItIs;
    TakeOptions(t, records, asItIs);
    return t;
}

Loaded FromRecords(const SettingsData& d, const settings::Value& inForce) {
    Loaded l;
    Taking asItIs;
    TakeOptions(l.file.options, d.options, asItIs);
    // The switches use the lenient rule, on when not 0; the numbers are copied without a range
    // check.
    l.file.console = {d.console.EntryMode,       d.console.ScrollSpeed,
                      d.console.ScrollInterval,  d.console.LateNightFare != 0,
                      d.console.PreviewOpen != 0, d.console.ConsoleLeft,
                      d.console.ConsoleTop};
    l.file.panel = {d.panel.PanelLeft, d.panel.PanelTop};
    l.file.customColors = d.customColors;
    for (size_t k = 0; k < d.digitFormats.size(); ++k) {
        const DigitFormat& f = d.digitFormats[k];
        l.file.digitFormats[k] = {f.Shift, f.ZeroMode, f.FillZero};
    }

    // The strict pass starts from the options in force, so a field it does not reach already holds
    // the right value.
    l.options = inForce.options;
    Taking options(l.optionsRefused);
    TakeOptions(l.options, d.options, options, &l.picturesReached);

    l.console = l.file.console;
    // The scroll settings, entry mode and position come from the file unchecked. The two switches
    // are put back to those in force first, so that a refused one keeps its state.
    l.console.LateNightFare = inForce.console.LateNightFare;
    l.console.PreviewOpen = inForce.console.PreviewOpen;
    // A second Taking with its own refusal, so a refused option does not keep the console's
    // switches from being taken.
    Taking console(l.consoleRefused);
    // The preview switch goes first: if it is refused, the late-night switch stays in force
    // unread. With 1 and then 5, the preview is opened and only the late-night value is refused.
    console.check(l.console.PreviewOpen, d.console.PreviewOpen, console_names::previewToggle);
    console.check(l.console.LateNightFare, d.console.LateNightFare, console_names::lateNightCheck);
    return l;
}

} // namespace settings_file
