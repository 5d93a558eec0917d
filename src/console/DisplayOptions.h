#pragma once
// The program's own display options, beyond what the settings file holds:
// four-digit fares, how ticket numbers above 24 are shown, the scale of
// both windows and which fare display windows show. Kept in the side settings.

#include "fare/FareEngine.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;

namespace display_options {

// Side-setting keys and their values.
inline constexpr const char* FaresKey = "fares";
inline constexpr const char* TicketsKey = "tickets";
inline constexpr const char* PageSecondsKey = "page_seconds";
inline constexpr const char* ScaleKey = "scale";
// 多言語表示: the languages the strip shows the names in, as a list such as
// "ja,en,zh-Hans,zh-TW,ko"; empty or missing for off.
inline constexpr const char* LanguagesKey = "languages";
// Which fare display windows show: "led" (the panel), "lcd" or "both".
inline constexpr const char* StyleKey = "style";
// The LED strip's dots: "square" (the default) or "round" with the unlit dots dim.
inline constexpr const char* DotsKey = "dots";
// The LCD window's place and size, "x,y,width,height".
inline constexpr const char* LcdPlaceKey = "lcd_window";
// The routes, by their file names, that keep the display as it is.
inline constexpr const char* KeepDisplayKey = "keep_display_routes";

// This run's values (command line over stored).
int FareDigits();
// How ticket numbers above 24 are shown: "off", "pages" or "latest";
// anything else reads as "off".
fare::TicketView TicketMode();
// Whether text is one of the ticket modes' names.
bool IsTicketMode(const QString& text);
int PageSeconds();
// The strip's languages for this run, in the strip's order; empty for off.
QStringList StripLanguages();
enum class Style { Led, Lcd, Both };
// This run's style; anything but "lcd" or "both" reads as "led".
Style DisplayStyle();
bool IsStyle(const QString& text);
bool ShowsLed(Style s);
bool ShowsLcd(Style s);
// Whether this run's strip has round dots.
bool RoundDots();

// Four-digit fares, and ticket pages, from now on (stored and for this run).
void SwitchToLongRoutes(bool fourDigits, bool pages);
// The routes for which the operator declined that switch.
bool SwitchDeclined(const QString& route);
void DeclineSwitch(const QString& route);

} // namespace display_options

class DisplayOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DisplayOptionsDialog(QWidget* parent = nullptr);

    // Writes the choices into the stored side settings (the caller saves).
    void Store() const;

private:
    QButtonGroup* m_fares = nullptr;
    QButtonGroup* m_tickets = nullptr;
    QSpinBox* m_seconds = nullptr;
    QComboBox* m_scale = nullptr;
    QCheckBox* m_languages = nullptr;
    std::vector<QCheckBox*> m_languageChoices;
    QButtonGroup* m_style = nullptr;
    QButtonGroup* m_dots = nullptr;
};
