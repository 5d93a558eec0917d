#include "app/Kobrela.h"

#include "console/frmCtl.h"
#include "panel/Form1.h"
#include "platform/AppInfo.h"
#include "platform/MessageBox.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "sound/mdlQ_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

Kobrela::Kobrela() : m_panel(std::make_unique<Form1>()) {
    Terminate = [] { QCoreApplication::exit(0); };
    // The console exists from the start, so that applying the options can
    // reach its backlight switch; it is prepared and shown by start-up.
    m_console = std::make_unique<frmCtl>(*m_panel, option());
    m_console->QueryUnload = [this] { return frmCtl_QueryUnload(); };
    m_panel->setConsoleWindow(m_console.get());
    option().SetPanel(m_panel.get());
    option().SetConsole(m_console.get());
    QObject::connect(m_panel.get(), &Form1::closeRequested, m_panel.get(), [this] {
        m_console->close();
    });
}

Kobrela::~Kobrela() = default;

frmOption& Kobrela::option() {
    if (!m_option) {
        m_option = std::make_unique<frmOption>();
        m_option->hide();
    }
    return *m_option;
}

void Kobrela::Form1_Load() {
    Form1& panel = *m_panel;

    mdlSndAPI::SndCloseAll();

    for (int k = 1; k <= 24; ++k) {
        panel.SetDegitValue(k, 0);
    }

    Options& opt = option().options();
    opt.AutoTicketNumbers = 1;
    opt.TicketNumberColor = {0xFFFFFF, 0xC0FFC0, 0xC0FFC0};
    panel.setPicture(panel.imgRes(0));
    panel.setImgRes(1, panel.imgRes(0).copy());
    panel.setImgRes(2, panel.imgRes(0).copy());
    option().SetProp();

    if (!m_consoleLoaded) {
        m_consoleLoaded = true;
        frmCtl_Load();
    }
    m_console->show();

    m_console->raise();
    m_console->activateWindow();

    panel.move(0, 0);

    // Bottom-right corner of the whole primary screen, taskbar included.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const QRect frame = m_console->frameGeometry();
        m_console->move(s.x() + s.width() - frame.width(), s.y() + s.height() - frame.height());
    }

    panel.setMask(QRegion(panel.rect()));
    panel.update();

    mdlIniIoEx::LoadSettings();
}

void Kobrela::frmCtl_Load() {
    frmCtl& console = *m_console;
    m_panel->setWindowTitle(QStringLiteral("Kobrela - 型番:") + platform::ExeBaseName());

    console.ShapeKeypadKeys();

    console.SetTapeAvailable(mdlQ_Tape::TapeInit());
}

bool Kobrela::frmCtl_QueryUnload() {
    const auto answer = platform::MsgBox(QStringLiteral("Kobrelaを終了しますか？"),
                                         platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                                         QStringLiteral("Kobrelaの終了確認"), m_console.get());
    if (answer != platform::MsgResult::Yes) {
        return true;
    }
    m_panel->ChimeiCtl().SetChimei(QString());
    mdlSndAPI::SndCloseAll();
    mdlQ_Tape::TapeRelease();
    mdlIniIoEx::SaveSettings();
    if (Terminate) {
        Terminate();
    }
    return false;
}
