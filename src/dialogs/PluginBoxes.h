#pragma once
// The ticket plug-in's notes and company names put into the boxes of a
// window, as the companion library's entry points do.

#include <QString>
#include <cstdint>

class QComboBox;
class QPlainTextEdit;

namespace dialogs {

// The plug-in's notes become the box's text. Non-zero for a valid plug-in;
// 0 leaves the box as it was.
int32_t ZKF_SetPlgComment(const QString& path, QPlainTextEdit* box);
// The plug-in's company names are added as entries of the list (nothing is
// removed). Non-zero for a valid plug-in; 0 leaves the list as it was.
int32_t ZKF_SetCorpAddList(const QString& path, QComboBox* list);

} // namespace dialogs
