#include "fare/FareEngine.h"

#include "fare/DataIo.h"

#include <algorithm>

namespace fare {

void KeypadEntry::Press(int k) {
    if (k >= 0 && k <= 9) {
        const bool route = Target == Field::Route;
        QString& field = route ? Route : Section;
        if (field.size() != (route ? RouteLimit : SectionLimit)) {
            field += QString::number(k);
        }
    } else if (k == 10) {
        Target = Field::Route;
        Route.clear();
    } else if (k == 11) {
        Target = Field::Section;
        Section.clear();
    }
}

void FareEngine::TakeEntry(const QString& routeText, const QString& sectionText) {
    CurrentRoute = routeText;
    // At most three digits, so the value fits; empty reads as 0.
    int section = sectionText.toInt();
    if (section <= 0) {
        section = 1;
    } else if (section >= 301) {
        section = 300;
    }
    CurrentSection = int16_t(section);
}

QString FareEngine::RouteName() const {
    // At most five digits; the file is named without leading zeros.
    return QString::number(CurrentRoute.toLongLong());
}

bool FareEngine::LoadRoute(const QString& fareFolder, QString& error) {
    return DataIo::LoadRouteFile(Data, fareFolder, RouteName(), CurrentSection, error);
}

void FareEngine::TakeRouteSetDate(const settings::Options& opt, const QDateTime& now) {
    RouteSetDate = opt.DateMode == settings::TicketDate::Fixed ? opt.TicketFixedDate
                                             : now.date().toString(QStringLiteral("MM-dd-yyyy"));
}

PanelNeeds NeedsOf(const FareData& data) {
    PanelNeeds needs;
    const int rows = std::min(int(data.RowCount), FareTableRows);
    for (int r = 1; r <= rows; ++r) {
        const FareRow& row = data.FareTable[size_t(r)];
        needs.TicketsAbove24 = needs.TicketsAbove24 || row.TicketNumber > FrameCount;
        for (int k = 1; k <= FareColumnCount; ++k) {
            needs.FourDigitFares = needs.FourDigitFares || row.Fares[size_t(k)] > 999;
        }
    }
    return needs;
}

QString TicketDateText(const settings::Options& opt, const QString& routeSetDate,
                       const QDateTime& now) {
    switch (opt.DateMode) {
    case settings::TicketDate::RouteSet:
        return routeSetDate;
    case settings::TicketDate::Fixed:
        return opt.TicketFixedDate;
    case settings::TicketDate::None:
    case settings::TicketDate::AtPrint:
        break;
    }
    return now.date().toString(QStringLiteral("MM-dd-yyyy"));
}

int FareEngine::HighestTicket(int16_t n) const {
    int highest = 0;
    const int last = std::min(int(n), FareTableRows);
    for (int r = 1; r <= last; ++r) {
        highest = std::max(highest, int(Data.FareTable[size_t(r)].TicketNumber));
    }
    return std::min(highest, FareColumnCount);
}

std::optional<PanelUpdate> FareEngine::Display(int16_t n, const DisplayContext& ctx) const {
    if (n < 1 || n > FareTableRows) {
        return std::nullopt;
    }
    PanelUpdate u;
    const FareRow& row = Data.FareTable[size_t(n)];
    const settings::Options& opt = ctx.Opt;

    const int highest = HighestTicket(n);
    if (ctx.View == TicketView::Pages && highest > FrameCount) {
        u.PageCount = (highest + FrameCount - 1) / FrameCount;
        const int page = ((ctx.Page % u.PageCount) + u.PageCount) % u.PageCount;
        u.FirstColumn = page * FrameCount + 1;
    } else if (ctx.View == TicketView::Latest) {
        // A ticket first issued at this very stop has no fare here yet: the
        // frames go to the highest ones issued before it.
        const int priced = HighestTicket(int16_t(n - 1));
        if (priced > FrameCount) {
            u.FirstColumn = priced - FrameCount + 1;
        }
    }

    // Doubled in 32 bits: a double that leaves the 16-bit range still shows
    // its true value, cut to the frame like any wide value.
    const auto fareOf = [&](int column) -> QVariant {
        const int16_t fare = row.Fares[size_t(column)];
        return (ctx.LateNight && fare != -1) ? 2 * int(fare) : int(fare);
    };
    if (u.FirstColumn == 1) {
        // Fares from the starting section on; frames before it keep what they show.
        for (int i = CurrentSection; i <= FrameCount; ++i) {
            u.Frames[size_t(i)] = fareOf(i);
        }
    } else {
        // Frames now name other columns, so each is written: columns before
        // the starting section show 0 as after a reset, and columns past
        // the last one stay unlit.
        for (int i = 1; i <= FrameCount; ++i) {
            const int column = u.FirstColumn + i - 1;
            if (column > FareColumnCount) {
                u.Frames[size_t(i)] = QString();
            } else if (column < CurrentSection) {
                u.Frames[size_t(i)] = 0;
            } else {
                u.Frames[size_t(i)] = fareOf(column);
            }
        }
    }

    // Information numbers overwrite the fares; the later one wins a frame.
    // List index -1 names the hidden frame 0; a frame beyond the panel (only
    // a damaged settings file holds one) is written nowhere.
    const settings::InfoDigits& info = opt.Info;
    const auto write = [&u](int listIndex, const QVariant& v) {
        const int k = listIndex + 1;
        if (k >= 0 && k <= 24) {
            u.Frames[size_t(k)] = v;
        }
    };
    if (info.ShowStopOrder) {
        write(info.StopOrderFrame, info.StopOrderFromZero ? int(n) - 1 : int(n));
    }
    if (info.ShowTicketNumber) {
        write(info.TicketNumberFrame, int(row.TicketNumber));
    }
    if (info.ShowRouteNumber) {
        write(info.RouteNumberFrame, CurrentRoute);
    }
    if (info.ShowDataColumn) {
        const int column = info.DataColumn + 1;
        if (column >= 1 && column <= FareColumnCount) {
            write(info.DataColumnFrame, int(row.Fares[size_t(column)]));
        }
    }

    if (opt.UseTicketPreview) {
        TicketRequest t;
        t.PluginPath = opt.TicketPluginPath;
        t.StopName = row.StopName;
        t.DateText = TicketDateText(opt, RouteSetDate, ctx.Now);
        t.TimeText = ctx.Now.time().toString(QStringLiteral("HH:mm:ss"));
        t.Route = int32_t(CurrentRoute.toLongLong());
        t.TicketNumber = row.TicketNumber;
        t.Row = n;
        t.Company = ctx.Company;
        u.Ticket = t;
    }

    u.StopName = row.StopName;
    u.PrefixMode = int16_t(opt.StopName.PrefixMode);
    u.FirstRow = n == 1;
    return u;
}

bool FareEngine::Move(int k) {
    if (k == 0) {
        if (Data.RowCursor == 0) {
            return false;
        }
        --Data.RowCursor;
    } else if (k == 1) {
        if (Data.RowCursor + 1 >= Data.RowCount) {
            return false;
        }
        ++Data.RowCursor;
    }
    return true;
}

std::optional<StepChime> FareEngine::StepChimeOfShownRow(const settings::StepSound& step) const {
    const bool sync = step.Play == settings::Playing::Sync;
    if (step.Choice == settings::StepChimeChoice::Always) {
        return StepChime{step.File, sync};
    }
    const FareRow& row = Data.FareTable[size_t(ShownRow())];
    const int column = step.Column + 1;
    const int c = (column >= 1 && column <= FareColumnCount) ? row.Fares[size_t(column)] : 0;
    switch (c) {
    case 1:
        return StepChime{step.File1, sync};
    case 2:
        return StepChime{step.File2, sync};
    case 3:
        return StepChime{step.File3, sync};
    default:
        return std::nullopt;
    }
}

} // namespace fare
