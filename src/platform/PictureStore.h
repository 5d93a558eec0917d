#pragma once
// Pictures whose drawing needs fonts, kept from one run to the next. Loading
// a face, hinting and rasterising its glyphs is most of what a start-up
// paints, so captions and digit cells drawn once are kept in a file under the
// user's cache folder and read back by the next start, which then paints its
// windows without loading a font.
//
// The file is only a cache: it is tied to a fingerprint of everything that
// decides how text comes out here (the toolkit, the screen, this executable,
// the font configuration), and a file of another fingerprint, a damaged one
// or none at all simply leaves every picture to be drawn again.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

namespace platform {

// The picture held under `key`, or the one `draw` makes, which is then held
// (a null image is not). Pictures must be drawn at one device pixel per
// pixel; their offset() is kept with them.
QImage StoredPicture(const QByteArray& key, const std::function<QImage()>& draw);

// Small measurements kept the same way, as bytes.
QByteArray StoredBytes(const QByteArray& key, const std::function<QByteArray()>& measure);

// Reads the store from `path` and ties what is held to `fingerprint`.
// Entries read under another fingerprint are dropped; a missing or damaged
// file is an empty store. What was held before is forgotten.
void OpenPictureStore(const QString& path, const QByteArray& fingerprint);

// The store's file under the user's cache folder, for this executable.
QString DefaultPictureStorePath();
// The same for the executable at `path`; usable before the application
// object exists, once the application's name is set.
QString PictureStorePathFor(const QString& executable);

// What decides how this program's text looks here. Needs the application
// object; loads no font.
QByteArray DrawingFingerprint();

// Whether anything was drawn into the store since it was opened or saved.
bool PictureStoreChanged();

// Called, on the thread that drew it, when the first picture or measurement
// since the store was opened or saved is added, so that a save can be
// planned without polling.
void SetPictureStoreChangeHandler(std::function<void()> handler);

// Replaces the store's file with what is held, the pictures used in this run
// first, up to a bound. Returns false when the file could not be written
// (the store stays as it was). Does nothing when the store was never opened.
bool SavePictureStore();

// The same on a worker thread; waits for a save still going on first.
void SavePictureStoreInBackground();

// Waits for a background save. Called before the toolkit shuts down.
void FinishPictureStore();

// Drops everything held, in memory only (for tests).
void ClearPictureStore();

} // namespace platform
