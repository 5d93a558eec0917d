#pragma once
// The options dialog: six pages of settings behind a column of page buttons,
// created hidden at start-up and shown modally from the console.

#include "platform/VbWidgets.h"
#include "settings/OptionConsole.h"
#include "settings/Records.h"

#include <QButtonGroup>
#include <QDialog>
#include <array>

class Form1;

class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(QWidget* parent = nullptr);

    // The settings as they stand now; the other windows read them at the
    // moment of use.
    Options& options() { return m_options; }
    const Options& options() const { return m_options; }

    // The windows the options are applied to.
    void SetPanel(Form1* panel) { m_panel = panel; }
    void SetConsole(OptionConsole* console) { m_console = console; }

    // Copies the dialog's controls into the options record, and the record
    // into the controls with their side effects.
    void GetOptionInfo();
    void SetOptionInfo();
    // Applies the settings to the panel.
    void SetProp();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showPage(int i);

    Options m_options;
    Form1* m_panel = nullptr;
    OptionConsole* m_console = nullptr;
    QButtonGroup m_pages;
    std::array<QPushButton*, 6> Option1{};
    std::array<platform::VbFrame*, 6> Frame1{};
    platform::VbButton* Command4 = nullptr;
};
