#include "console/PanelPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

// The codes shown, as the classic runtime numbered these failures.
enum Code {
    OutOfMemory = 7,
    OutOfStack = 28,
    InternalError = 51,
    FileNotFound = 53,
    DeviceIo = 57,
    DeviceUnavailable = 68,
    PathFileAccess = 75,
    PathNotFound = 76,
    InvalidPicture = 481,
};

// Why an existing path could not be opened: no file where the folder exists
// is 53, no folder is 76, anything that exists and cannot be read (a folder,
// no permission) is 75, the system out of handles or memory is 7.
int OpenFailure(const QFile& file) {
    if (file.error() == QFileDevice::ResourceError) {
        return OutOfMemory;
    }
    const QFileInfo info(file.fileName());
    if (!info.exists()) {
        return info.dir().exists() ? FileNotFound : PathNotFound;
    }
    return PathFileAccess;
}

// What the reader reports: a device that fails mid-read is 57, a file that
// holds no picture the reader can decode is 481, a failure the reader cannot
// name is 51. (A picture too large for the reader's allocation limit is 7,
// found before reading.)
int ReadFailure(QImageReader::ImageReaderError error) {
    switch (error) {
    case QImageReader::FileNotFoundError:
        return FileNotFound;
    case QImageReader::DeviceError:
        return DeviceIo;
    case QImageReader::UnsupportedFormatError:
    case QImageReader::InvalidDataError:
        return InvalidPicture;
    case QImageReader::UnknownError:
        break;
    }
    return InternalError;
}

bool TooLarge(const QImageReader& reader) {
    const QSize size = reader.size();
    if (!size.isValid()) {
        return false;
    }
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    return bytes > qint64(QImageReader::allocationLimit()) * 1024 * 1024;
}

} // namespace

PanelPictureLoad LoadPanelPicture(const QString& path) {
    PanelPictureLoad result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.ErrorCode = OpenFailure(file);
        return result;
    }
    QImageReader reader(&file);
    reader.setAutoTransform(false);
    if (TooLarge(reader)) {
        result.ErrorCode = OutOfMemory;
        return result;
    }
    QImage image;
    if (!reader.read(&image)) {
        result.ErrorCode = ReadFailure(reader.error());
        return result;
    }
    // One picture pixel to one window pixel, whatever the file name says.
    image.setDevicePixelRatio(1.0);
    result.Picture = QPixmap::fromImage(image);
    if (result.Picture.isNull()) {
        result.ErrorCode = OutOfMemory;
    }
    return result;
}

QString PanelPictureErrorText(int code) {
    QString text = QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(code);
    switch (code) {
    case FileNotFound:
    case PathFileAccess:
    case PathNotFound:
        text += QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
        break;
    case DeviceIo:
    case DeviceUnavailable:
        text += QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
        break;
    case InvalidPicture:
        text += QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
        break;
    case OutOfMemory:
    case OutOfStack:
    case InternalError:
        text += QStringLiteral("　内部的なエラーです。Orlindへ報告してください。エラー場所："
                               "ConsoleWindow.onBacklightChosen()");
        break;
    default:
        break;
    }
    return text;
}
