/*
 * Checks the texts and fonts of the 24 ticket labels for the numbering styles, including style
 * numbers outside the list. Each test sets a style on a panel, then reads the texts back through
 * the panel and the fonts from the label widgets. Expected texts are built here as full-width
 * digits, and expected faces are looked up through Qt's font substitutions, as the labels' fonts
 * carry the substituted names.
 */
#include "panel/ControlNames.h"
#include "panel/FareDisplayWindow.h"
#include "platform/ControlName.h"
#include "support/Controls.h"
#include "support/Fakes.h"

#include <QFontInfo>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

const QString NumberFace = QStringLiteral("Q_NumC2");
const QString WordFace = QStringLiteral("ＭＳ Ｐゴシック");

// A label's font names the face installed for the design's face.
QString Installed(const QString& face) {
    // QFont::substitute returns the name unchanged when no substitution is registered for it, so
    // the comparison also holds for a face used under its own name.
    return QFont::substitute(face);
}

class TicketLabelsTest : public ::testing::Test {
protected:
    QLabel* label(int k) const {
        return testing_support::Ctl<QLabel>(panel,
                                            platform::ControlName(panel_names::ticketLabel, k));
    }
    QStringList texts() const {
        QStringList all;
        for (int k = 1; k <= 24; ++k) {
            all << panel.TicketLabelText(k);
        }
        return all;
    }

    FareDisplayWindow panel;
    testing_support::RecordingMessages messages;
};

// Full-width texts of the numbers from..to.
QStringList Numbers(int from, int to, bool pad) {
    QStringList out;
    for (int n = from; n <= to; ++n) {
        // The padding fills to two places, so 7 becomes "07" while 12 stays as it is.
        QString t = pad ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
        for (QChar& c : t) {
            // Moves an ASCII digit to its full-width form by its distance from '0': '7' is 0x37,
            // and 0x37 - 0x30 + 0xFF10 is 0xFF17. This holds for digits only, so the range must
            // not include negative numbers.
            c = QChar(char16_t(c.unicode() - u'0' + 0xFF10));
        }
        out << t;
    }
    return out;
}

struct Style {
    int16_t style;
    int16_t pad;
    QString first;
    QString firstFace;
    QStringList rest; // labels 2 to 24
};

} // namespace

TEST_F(TicketLabelsTest, EachStyleNumbersTheLabels) {
    // The styles fall into two kinds. In some, label 2 shows 1 and label 24 shows 23, because
    // label 1 stands before the count; in the others each label from 2 on shows its own number.
    // Padding changes the numbers but not the words.
    const Style styles[] = {
        {0, 0, QStringLiteral("１"), NumberFace, Numbers(2, 24, false)},
        {0, 1, QStringLiteral("０１"), NumberFace, Numbers(2, 24, true)},
        {1, 1, QStringLiteral("００"), NumberFace, Numbers(1, 23, true)},
        {2, 0, QStringLiteral("な し"), WordFace, Numbers(1, 23, false)},
        {3, 1, QStringLiteral("な し"), WordFace, Numbers(2, 24, true)},
        {4, 0, QStringLiteral("無 券"), WordFace, Numbers(1, 23, false)},
        {7, 0, QStringLiteral("券なし"), WordFace, Numbers(2, 24, false)},
        {8, 0, QStringLiteral("券無し"), WordFace, Numbers(1, 23, false)},
        {10, 0, QString(), WordFace, Numbers(1, 23, false)},
        {11, 1, QString(), WordFace, Numbers(2, 24, true)},
    };
    for (const Style& s : styles) {
        panel.SetTicketLabelStyle(s.style, s.pad);
        EXPECT_EQ(texts(), QStringList{s.first} + s.rest)
            << "style " << s.style << " pad " << s.pad;
        // Only label 1 changes face with the style. Label 2 must stay in the numbers' face even
        // when label 1 shows a word, and the point size is the same for both.
        EXPECT_EQ(label(1)->font().family(), Installed(s.firstFace)) << "style " << s.style;
        EXPECT_EQ(label(2)->font().family(), Installed(NumberFace));
        EXPECT_EQ(label(24)->font().pointSizeF(), label(1)->font().pointSizeF());
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TicketLabelsTest, StylesOutsideTheListTouchOnlyLabelOne) {
    // Starting from a word style puts label 1 in the word face, so the return to the numbers' face
    // below is a visible change.
    panel.SetTicketLabelStyle(2, 1);
    const QStringList before = texts();

    // Below the list: only the font goes back to the numbers' face.
    panel.SetTicketLabelStyle(-1, 0);
    EXPECT_EQ(texts(), before);
    EXPECT_EQ(label(1)->font().family(), Installed(NumberFace));

    // Beyond it: label 1 goes empty in the word face, the others stay.
    panel.SetTicketLabelStyle(12, 0);
    EXPECT_EQ(panel.TicketLabelText(1), QString());
    // mid(1) drops label 1 from both lists and compares labels 2 to 24.
    EXPECT_EQ(texts().mid(1), before.mid(1));
    EXPECT_EQ(label(1)->font().family(), Installed(WordFace));

    // A listed style must bring label 1 back fully, both text and face, after it was emptied.
    panel.SetTicketLabelStyle(0, 0);
    EXPECT_EQ(panel.TicketLabelText(1), QStringLiteral("１"));
    EXPECT_EQ(label(1)->font().family(), Installed(NumberFace));
}

TEST_F(TicketLabelsTest, NumbersFaceIsAnInstalledFace) {
    // Its full-width digits read well at 12 points over the panel picture.
    EXPECT_EQ(QFontInfo(label(2)->font()).family(), QStringLiteral("BIZ UDPGothic"));
    // QFontInfo reports the font that was really matched, not the one asked for. At 96 dots per
    // inch, 12 points are 12 * 96 / 72 = 16 pixels.
    EXPECT_EQ(QFontInfo(label(2)->font()).pixelSize(), 16);
}
