// The whole program, run by the window tests on a real X server: its settings
// live in the folder given first; it answers every box with Yes and takes
// commands from its standard input, one a line:
//   pane     clicks ">>" / "<<"
//   options  opens the options dialog (and prints "options <window id>")
//   ride     opens the ride window 運行 (and prints "ride <window id>")
//   quit     asks the console to close, which saves the settings and ends
// Once both windows are on the screen it prints "ready <console> <panel>".
//
//   windowprobe <folder> [program options...]

#include "app/AppMain.h"
#include "app/Kobrela.h"
#include "console/ConsoleWindow.h"
#include "console/ControlNames.h"
#include "console/RideWindow.h"
#include "panel/FareDisplayWindow.h"
#include "platform/AppInfo.h"
#include "platform/MessageBox.h"
#include "records/OptionNames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

class AnswerYes final : public platform::MessageService {
public:
    platform::MsgResult show(QWidget*, const platform::MsgRequest&) override {
        return platform::MsgResult::Yes;
    }
};

void Say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

bool Exposed(QWidget* w) {
    return w->windowHandle() && w->windowHandle()->isExposed();
}

void Command(Kobrela& app, const QByteArray& line) {
    ConsoleWindow& console = *app.console();
    if (line == "pane") {
        console.findChild<QAbstractButton*>(console_names::previewToggle)->click();
    } else if (line == "options") {
        QTimer::singleShot(300, &console, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == option_names::optionsDialog && w->isVisible()) {
                    Say(QStringLiteral("options %1").arg(w->winId()));
                }
            }
        });
        console.findChild<QAbstractButton*>(console_names::optionsButton)->click();
    } else if (line == "ride") {
        app.ShowRide();
        Say(QStringLiteral("ride %1").arg(app.ride().winId()));
    } else if (line == "quit") {
        console.close();
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: windowprobe <folder> [program options...]\n");
        return 2;
    }
    platform::SetExecutablePath(
        QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("kobrela")));
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    AnswerYes yes;
    platform::InstallMessageService(&yes);
    QByteArray pending;
    return RunKobrela(int(args.size()) - 1, args.data(), [&pending](Kobrela& app) {
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, app.console());
        QObject::connect(input, &QSocketNotifier::activated, app.console(),
                         [&app, &pending, input] {
                             char buffer[256];
                             const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
                             if (n <= 0) {
                                 input->setEnabled(false);
                                 return;
                             }
                             pending.append(buffer, int(n));
                             for (int end; (end = int(pending.indexOf('\n'))) >= 0;) {
                                 const QByteArray line = pending.left(end).trimmed();
                                 pending.remove(0, end + 1);
                                 Command(app, line);
                             }
                         });
        auto* ready = new QTimer(app.console());
        QObject::connect(ready, &QTimer::timeout, app.console(), [&app, ready] {
            if (Exposed(app.console()) && Exposed(&app.panel())) {
                ready->stop();
                Say(QStringLiteral("ready %1 %2")
                        .arg(app.console()->winId())
                        .arg(app.panel().winId()));
            }
        });
        ready->start(20);
    });
}
