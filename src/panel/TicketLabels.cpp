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

// Label 1's word for the styles that begin with one; the half-width spaces
// in "な し" and "無 券" are part of the word.
QString FirstWord(int style) {
    switch (style) {
    case 2:
    case 3:
        return QStringLiteral("な し");
    case 4:
    case 5:
        return QStringLiteral("無 券");
    case 6:
    case 7:
        return QStringLiteral("券なし");
    case 8:
    case 9:
        return QStringLiteral("券無し");
    default:
        return QString();
    }
}

// The number in decimal, "00" when padded, in full-width digits.
QString NumberText(int n, bool pad) {
    QString text = QString::number(n);
    if (pad && text.size() < 2) {
        text.prepend(QLatin1Char('0'));
    }
    for (QChar& c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            c = QChar(char16_t(0xFF10 + (c.unicode() - u'0')));
        }
    }
    return text;
}

void ShowFailure(QWidget* owner, int number, const QString& description) {
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    platform::MsgBox(QStringLiteral("エラーです！") + crlf2 + QStringLiteral("コード：") +
                         QString::number(number) + crlf2 + QStringLiteral("内容：") + description +
                         crlf2 + QStringLiteral("モジュール：IniIO-SetTicketLabelStyle( )"),
                     platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                     QStringLiteral("エラー！"), owner);
}

// What a label shows when its frame names column `column`: the style's word
// for column 1 where it has one, else the column's ticket number.
QString TicketLabelTextFor(int16_t style, int16_t pad, int column) {
    if (style >= 2 && column == 1) {
        return FirstWord(style);
    }
    // Style 0 counts from 1, style 1 from 0; the others keep label 1's word
    // and go on from 1 (even styles) or from 2 (odd ones).
    const int offset = style == 0 || (style >= 2 && style % 2 == 1) ? 0 : -1;
    return NumberText(column + offset, pad != 0);
}

} // namespace

void FareDisplayWindow::SetTicketLabelStyle(int16_t style, int16_t pad) {
    m_ticketLabelStyle = style;
    m_ticketLabelPad = pad;
    try {
        platform::FormLabel* first = m_ticketLabels[1];
        const bool word = style >= 2 && m_ticketLabelFirstColumn == 1;
        first->setFont(platform::PointFont(word ? WordFace : NumberFace, LabelPoints));
        if (word) {
            first->setText(FirstWord(style));
        }
        if (style < 0 || style > 11) {
            return;
        }
        const int from = style < 2 || m_ticketLabelFirstColumn != 1 ? 1 : 2;
        for (int n = from; n <= 24; ++n) {
            m_ticketLabels[size_t(n)]->setText(
                TicketLabelTextFor(style, pad, m_ticketLabelFirstColumn + n - 1));
        }
    } catch (const std::bad_alloc&) {
        ShowFailure(this, 7, QStringLiteral("メモリが不足しています。"));
    } catch (const std::exception& e) {
        ShowFailure(this, 51, QString::fromLocal8Bit(e.what()));
    }
}

void FareDisplayWindow::SetTicketLabelFirstColumn(int column) {
    if (column == m_ticketLabelFirstColumn) {
        return;
    }
    m_ticketLabelFirstColumn = column;
    SetTicketLabelStyle(m_ticketLabelStyle, m_ticketLabelPad);
}
