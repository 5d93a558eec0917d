/*
 * Shows modal boxes and returns the operator's answer. MsgBox packs its arguments into a request
 * and passes it to the service that Messages picks: the installed one, or else the built-in one
 * over QMessageBox. The choice hangs on one plain pointer with no lock, so a service must not be
 * swapped while another thread asks for it.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {

class QtMessageService final : public MessageService {
public:
    MsgResult show(QWidget* owner, const MsgRequest& r) override {
        // Without an owner the active window becomes the parent, which may be null too.
        QMessageBox box(owner ? owner : QApplication::activeWindow());
        box.setWindowTitle(r.title);
        // Texts carry CR LF line breaks; the box wants plain newlines.
        box.setText(QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        switch (r.icon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        }
        // The answer travels on the button itself, because roles cannot tell answers apart:
        // AcceptRole serves both OK and Retry. Retry, for example, is stored as 4 and cast back
        // from 4 after the click.
        auto add = [&box](const QString& caption, QMessageBox::ButtonRole role, MsgResult result) {
            QPushButton* b = box.addButton(caption, role);
            b->setProperty("msgResult", int(result));
            return b;
        };
        QPushButton* def = nullptr;
        // Each set names the button that Escape or closing the box stands for: No for YesNo,
        // Cancel where there is one, and OK when it is alone. The first button becomes the
        // default.
        switch (r.buttons) {
        case MsgButtons::Ok:
            def = add(QStringLiteral("OK"), QMessageBox::AcceptRole, MsgResult::Ok);
            box.setEscapeButton(def);
            break;
        case MsgButtons::OkCancel:
            def = add(QStringLiteral("OK"), QMessageBox::AcceptRole, MsgResult::Ok);
            box.setEscapeButton(
                add(QStringLiteral("キャンセル"), QMessageBox::RejectRole, MsgResult::Cancel));
            break;
        case MsgButtons::YesNo:
            def = add(QStringLiteral("はい(&Y)"), QMessageBox::YesRole, MsgResult::Yes);
            box.setEscapeButton(
                add(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole, MsgResult::No));
            break;
        case MsgButtons::YesNoCancel:
            def = add(QStringLiteral("はい(&Y)"), QMessageBox::YesRole, MsgResult::Yes);
            add(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole, MsgResult::No);
            box.setEscapeButton(
                add(QStringLiteral("キャンセル"), QMessageBox::RejectRole, MsgResult::Cancel));
            break;
        case MsgButtons::RetryCancel:
            def = add(QStringLiteral("再試行(&R)"), QMessageBox::AcceptRole, MsgResult::Retry);
            box.setEscapeButton(
                add(QStringLiteral("キャンセル"), QMessageBox::RejectRole, MsgResult::Cancel));
            break;
        }
        box.setDefaultButton(def);
        box.exec();
        if (auto* clicked = box.clickedButton()) {
            return MsgResult(clicked->property("msgResult").toInt());
        }
        // Reached when the box ended without a clicked button.
        return r.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    }
};

MessageService* g_installed = nullptr;

} // namespace

MessageService& Messages() {
    static QtMessageService real;
    // The pointer is read on each call, so a newly installed service takes effect from the next
    // box.
    return g_installed ? *g_installed : real;
}

void InstallMessageService(MessageService* service) {
    // The service must outlive its installation; its owner installs another or nullptr before
    // destroying it.
    g_installed = service;
}

QString AppTitle() {
    return QStringLiteral("Kobrela");
}

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 QWidget* owner) {
    return Messages().show(owner, MsgRequest{text, title, buttons, icon});
}

} // namespace platform
