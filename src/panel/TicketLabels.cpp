// The texts of the ticket-number labels above the fare digits.

#include "panel/FareDisplayWindow.h"

#include "platform/Fonts.h"
#include "platform/MessageBox.h"

#include <exception>
#include <new>

namespace {

const QString NumberFace = QStringLiteral("Q_NumC2");
const QString WordFace = QStringLiteral("ＭＳ Ｐゴシック");
constexpr double LabelPoints = 12;

void ShowFailure(QWidget* owner, int number, const QString& description) {
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    platform::MsgBox(QStringLiteral("エラーです！") + crlf2 + QStringLiteral("コード：") +
                         QString::number(number) + crlf2 + QStringLiteral("内容：") + description +
                         crlf2 + QStringLiteral("モジュール：IniIO-SetTicketLabelStyle( )"),
                     platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                     QStringLiteral("エラー！"), owner);
}

} // namespace

// Any nonzero pad counts as true, so -1 and 1 ask for the same thing.
void FareDisplayWindow::SetTicketLabelStyle(int16_t style, int16_t pad) {
    m_model->setLabelStyle(style, pad != 0);
}

void FareDisplayWindow::SetTicketLabelFirstColumn(int column) {
    m_model->setLabelFirstColumn(column);
}

// Brings the 24 label controls, held at indices 1 to 24, in line with the model: visibility on
// each call, colour on a change, then font and texts.
void FareDisplayWindow::showLabels() {
    const display::TicketLabels& l = m_model->labels();
    for (int k = 1; k <= 24; ++k) {
        m_ticketLabels[size_t(k)]->setVisible(l.visible);
    }
    // Applying the options sets the colour the backlight switch sets again;
    // the labels are touched only when it changes.
    if (l.color != m_labelsShown.color) {
        for (int k = 1; k <= 24; ++k) {
            m_ticketLabels[size_t(k)]->setForeColor(l.color.bgr());
        }
    }
    // Recorded before the texts are set, so the early return and a caught exception below still
    // leave the colour just applied on record.
    m_labelsShown = l;
    try {
        platform::FormLabel* first = m_ticketLabels[1];
        const bool word = display::TicketLabelIsWord(l.style, l.firstColumn);
        // Only label 1 can hold a word instead of a number, so its font alone is chosen here, on
        // each call, to switch back as well.
        first->setFont(platform::PointFont(word ? WordFace : NumberFace, LabelPoints));
        if (word) {
            first->setText(m_model->labelText(1));
        }
        // A style outside 0 to 11 leaves labels 2 to 24 with their earlier texts; label 1 has
        // already had its font and any word.
        if (l.style < 0 || l.style > 11) {
            return;
        }
        for (int n = word ? 2 : 1; n <= 24; ++n) {
            m_ticketLabels[size_t(n)]->setText(m_model->labelText(n));
        }
    } catch (const std::bad_alloc&) {
        ShowFailure(this, 7, QStringLiteral("メモリが不足しています。"));
    } catch (const std::exception& e) {
        ShowFailure(this, 51, QString::fromLocal8Bit(e.what()));
    }
}
