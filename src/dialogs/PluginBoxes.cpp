#include "dialogs/PluginBoxes.h"

#include "reslib/TicketPlugin.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace dialogs {

int32_t ZKF_SetPlgComment(const QString& path, QPlainTextEdit* box) {
    const std::optional<QString> notes = reslib::TicketPluginNotes(path);
    if (!notes)
        return 0;
    if (box)
        box->setPlainText(*notes);
    return 1;
}

int32_t ZKF_SetCorpAddList(const QString& path, QComboBox* list) {
    if (!reslib::TicketPluginNotes(path))
        return 0;
    if (list) {
        // The toolkit selects the first item added to an empty list; a company
        // is chosen only by the operator, so the selection stays as it was.
        const int chosen = list->currentIndex();
        list->addItems(reslib::TicketPluginCompanies(path));
        list->setCurrentIndex(chosen);
    }
    return 1;
}

} // namespace dialogs
