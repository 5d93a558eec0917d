/*
 * Reads a route's fare file into the fare table so that a bad file changes nothing there.
 * LoadRouteFile builds the path, reads a bounded number of bytes and has ParseRouteFile check them
 * into a separate list of rows. Only when that succeeds does it replace the table, the row count
 * and the cursor. A failure puts a message for the operator in error and returns false.
 */
#include "fare/DataIo.h"

#include "fare/RouteFile.h"
#include "platform/AppInfo.h"
#include "platform/Files.h"

#include <QDir>
#include <vector>

namespace DataIo {
namespace {

QString ReadFailureText(platform::ReadFailure why, const QString& path) {
    const QString where = QDir::toNativeSeparators(path);
    switch (why) {
    case platform::ReadFailure::PathNotFound:
        return QStringLiteral("運賃データのフォルダーが見つかりません。\r\n%1").arg(where);
    case platform::ReadFailure::NotOrdinary:
        return QStringLiteral(
                   "運賃データファイルを開けません。通常のファイルではありません。\r\n%1")
            .arg(where);
    case platform::ReadFailure::AccessDenied:
        return QStringLiteral("運賃データファイルを開けません。アクセスが拒否されました。\r\n%1")
            .arg(where);
    default:
        return QStringLiteral("運賃データファイルを読み込めません。\r\n%1").arg(where);
    }
}

} // namespace

QString RouteFilePath(const QString& folder, const QString& routeName) {
    return platform::WithTrailingSeparator(folder) + routeName + QStringLiteral(".hy3");
}

void ClearFareTable(FareData& data) {
    for (int r = 1; r <= FareTableRows; ++r) {
        data.FareTable[size_t(r)] = FareRow{};
    }
}

// The count must exceed the section: with 10 rows, section 9 is accepted and section 10 refused.
bool ParseRouteFile(const QByteArray& bytes, int16_t section, std::vector<FareRow>& rows,
                    QString& error) {
    const auto fail = [&error](const QString& text) { error = text; };
    platform::BinaryReader in(bytes);
    const int16_t n = in.readI16();
    // A one-byte file stops here, while an empty one goes on to the checks of the count.
    if (in.overrun() && !bytes.isEmpty()) {
        fail(QStringLiteral("運賃データファイルが途中で終わっています。\r\n"
                            "データの数が欠けています。"));
        return false;
    }
    if (n == 0) {
        fail(QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります..."));
        return false;
    }
    // The starting row may not be the last row; every negative count lands here too.
    if (n <= section) {
        fail(QStringLiteral("指定した区間はデータの数よりも多いです...") + QStringLiteral("\r\n") +
             QStringLiteral("  解決法：正しい区間を入力して下さい."));
        return false;
    }
    // The table holds rows 1 to 301 and LoadRouteFile copies without a bound of its own, so a
    // count of 302 must be refused here.
    if (n > FareTableRows) {
        fail(QStringLiteral("インデックスが有効範囲にありません。"));
        return false;
    }

    rows.assign(static_cast<size_t>(n), FareRow{});
    for (int r = 0; r < n; ++r) {
        if (!RouteFile::ReadRecord(in, rows[size_t(r)])) {
            fail(QStringLiteral("運賃データファイルが途中で終わっています。\r\n"
                                "%1 件のデータのうち %2 件目が欠けています。")
                     .arg(n)
                     .arg(r + 1));
            // The rows read so far stay in the list, so a caller may use it only after true.
            return false;
        }
    }
    return true;
}

bool LoadRouteFile(FareData& data, const QString& folder, const QString& routeName, int16_t section,
                   QString& error) {
    const auto fail = [&error](const QString& text) { error = text; };
    const QString path = RouteFilePath(folder, routeName);

    // Nothing past what the largest possible file of 301 rows could use is read.
    QByteArray bytes;
    const platform::ReadFailure why = platform::ReadOrdinaryFile(
        path, RouteFile::MaxBytes(FareTableRows), bytes, platform::LongerFile::Cut);
    if (why == platform::ReadFailure::NotFound) {
        fail(QStringLiteral("指定した系統のデータがありません..."));
        return false;
    }
    if (why != platform::ReadFailure::None) {
        fail(ReadFailureText(why, path));
        return false;
    }

    std::vector<FareRow> rows;
    if (!ParseRouteFile(bytes, section, rows, error)) {
        return false;
    }

    const int16_t n = int16_t(rows.size());
    // Rows of a longer earlier route would otherwise remain: after 40 rows, a route of 25 leaves
    // 26 to 40 empty.
    ClearFareTable(data);
    for (int r = 1; r <= n; ++r) {
        data.FareTable[size_t(r)] = std::move(rows[size_t(r - 1)]);
    }
    data.RowCount = n;
    // Section 5 gives cursor 4, which ShownRow turns back into row 5.
    data.RowCursor = int16_t(section - 1);
    return true;
}

} // namespace DataIo
