#pragma once
// Modal message boxes go through one replaceable service, so that tests can
// see what was shown and answer for the operator.

#include <QString>

class QWidget;

namespace platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct MsgRequest {
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgResult show(QWidget* owner, const MsgRequest& request) = 0;
};

// The installed service, or the real modal box when none is installed.
MessageService& Messages();
// Installs a service (not owned); nullptr brings back the real box.
void InstallMessageService(MessageService* service);

// The application's title, used where a box names no title of its own.
QString AppTitle();

MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const QString& title = AppTitle(),
                 QWidget* owner = nullptr);

} // namespace platform
