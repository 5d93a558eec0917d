#pragma once
// Entry points of the companion library that the windows call by name.
//
// The dialogs go through a replaceable DialogService so that tests can answer
// them without a person; the application uses the real Qt dialogs.

#include <QString>
#include <array>
#include <cstdint>

class QWidget;

namespace dialogs {

// Eight 16-bit fields in the order of the system time record.
struct SystemTimeRecord {
    int16_t Year = 0;
    int16_t Month = 0;
    int16_t DayOfWeek = 0;
    int16_t Day = 0;
    int16_t Hour = 0;
    int16_t Minute = 0;
    int16_t Second = 0;
    int16_t Milliseconds = 0;
};
static_assert(sizeof(SystemTimeRecord) == 16);

// The 17 colours (0x00BBGGRR) of the colour dialog's custom table.
using CustomColorTable = std::array<uint32_t, 17>;

class DialogService {
public:
    virtual ~DialogService() = default;
    // Format of one digit. Returns 1 when confirmed; on cancel the values are
    // left as they came in.
    virtual int formatDigit(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                            int16_t& fillZero) = 0;
    // A modal box showing a text of several lines.
    virtual void showText(QWidget* owner, int mode, const QString& text) = 0;
    // Date picker; non-zero with year, month and day filled, 0 when cancelled.
    virtual int pickDate(QWidget* owner, SystemTimeRecord& date) = 0;
    // Open-file dialog; qtFilter is in the toolkit's form ("Desc (*.a *.b);;…").
    // Returns the chosen path, empty when cancelled.
    virtual QString openFile(QWidget* owner, const QString& qtFilter, const QString& initialName,
                             const QString& title) = 0;
    // Save-file dialog: asks before an existing file is chosen. The chosen
    // path, empty when cancelled.
    virtual QString saveFile(QWidget* owner, const QString& qtFilter, const QString& initialName,
                             const QString& title) = 0;
    // Folder dialog; the chosen folder, empty when cancelled.
    virtual QString chooseFolder(QWidget* owner, const QString& prompt) = 0;
    // Colour dialog; non-zero when a colour was chosen. The custom table is
    // offered to the dialog and whatever it leaves there is kept.
    virtual int chooseColor(QWidget* owner, uint32_t& color, CustomColorTable& custom) = 0;
};

// nullptr restores the real dialogs.
void InstallDialogService(DialogService* service);
DialogService& Dialogs();

int AskDigitFormat(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                int16_t& fillZero);
void ShowTextDialog(QWidget* owner, int mode, const QString& text);
int AskDate(QWidget* owner, SystemTimeRecord& date);
// filter: description and pattern texts, each closed by a NUL, one more NUL
// at the end.
QString AskFileName(QWidget* owner, int flags, const QString& filter, const QString& initialName,
                   const QString& title);
QString AskFolder(QWidget* owner, const QString& prompt);
int AskColor(QWidget* owner, uint32_t& color, CustomColorTable& custom);

// The toolkit's filter text for a NUL-separated list of description and
// pattern pairs.
QString QtFilterFromPairs(const QString& filter);

} // namespace dialogs
