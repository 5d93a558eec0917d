/*
 * Shows the strip's frames on X by keeping its padded picture in a server pixmap and having the
 * server copy one window-wide slice for each frame. Both prepare and showFrame go through ready,
 * which checks the window, adopts it when its id has changed and uploads the picture when its key
 * has changed; showFrame then sets the clip and sends the copy. The remembered key, size and clip
 * mirror what the server holds, so they have to change together with the pixmap and the graphics
 * context. Where the build or the running platform has no X connection, MakeServerStrip returns
 * null.
 */
#include "stopname/ServerStrip.h"

#include <QtGui/qtguiglobal.h>

#if defined(KOBRELA_SERVER_STRIP_XCB) && QT_CONFIG(xcb)
// Left undefined otherwise, which the later #if reads as 0.
#define KOBRELA_STRIP_ON_X 1
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#endif

namespace stopname {

#if KOBRELA_STRIP_ON_X
namespace {

// Sizes and positions in X requests are 16-bit.
constexpr int MaxSide = 32767;

// xcb hands over its replies as malloc'd memory that the caller must free.
template <typename T>
using XReply = std::unique_ptr<T, decltype(&std::free)>;

// The picture lives in a pixmap of the server as wide as the strip plus a
// frame's width of background on either side, as tall as the frame; a frame
// is the window-wide slice of it that starts a frame's width left of the
// strip's left edge.
class XcbStrip final : public QObject, public ServerStrip {
public:
    // The connection is borrowed from the toolkit and is not closed here.
    explicit XcbStrip(xcb_connection_t* c) : m_c(c) {}
    ~XcbStrip() override {
        release();
        freeGc();
        if (m_watched) {
            m_watched->removeEventFilter(this);
        }
    }

    // Only the vertical position matters here: scrolling sideways moves the slice, not the picture
    // in the pixmap.
    bool prepare(QWidget& frame, const QImage& strip, QPoint stripAt, QRgb background) override {
        QPoint at;
        return ready(frame, strip, stripAt.y(), background, at);
    }

    bool showFrame(QWidget& frame, const QImage& strip, QPoint stripAt,
                   QRgb background) override {
        QPoint at;
        if (!ready(frame, strip, stripAt.y(), background, at)) {
            return false;
        }
        // What siblings or the parents hide stays as it is.
        const QRegion visible = frame.visibleRegion().translated(at);
        // An empty region must not get past this point: an empty m_clip means that no clip is set,
        // so the two would compare equal and the copy would go out unclipped.
        if (visible.isEmpty()) {
            return false;
        }
        if (visible != m_clip) {
            setClip(visible);
        }
        const int width = frame.width();
        // The clamp keeps the slice inside the pixmap. With a frame 200 wide and a strip 500 wide,
        // left runs from -500 to 200, so the slice starts between 700 and 0 and ends at 900 at
        // most, the pixmap's width. For left 30 it starts at 170, and the strip, which begins at
        // 200, appears at 30.
        const int left = std::clamp(stripAt.x(), -strip.width(), width);
        xcb_copy_area(m_c, m_pixmap, m_window, m_gc, int16_t(width - left), 0, int16_t(at.x()),
                      int16_t(at.y()), uint16_t(width), uint16_t(frame.height()));
        // xcb only queues requests; without the flush the frame could wait until something else is
        // sent.
        xcb_flush(m_c);
        return true;
    }

    void release() override {
        // Once the application object is gone its connection can no longer be used, so the id is
        // only forgotten.
        if (m_pixmap && qGuiApp) {
            xcb_free_pixmap(m_c, m_pixmap);
        }
        m_pixmap = 0;
        m_pixmapSize = QSize();
        m_key = Key{};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The toolkit answers an expose with what it last painted.
        if (watched == m_watched && event->type() == QEvent::Expose && lost) {
            lost();
        }
        return false;
    }

private:
    // Everything the pixmap's pixels depend on. The image's cache key changes when the image is
    // modified, so new contents lead to a new upload.
    struct Key {
        qint64 image = 0;
        int stripY = 0;
        QSize frame;
        QRgb background = 0;
        bool operator==(const Key&) const = default;
    };

    // The frame's window can take the strip's frames, and the pixmap holds
    // the strip; at is where the frame stands in its window.
    bool ready(QWidget& frame, const QImage& strip, int stripY, QRgb background, QPoint& at) {
        QWidget* top = frame.window();
        QWindow* window = top->windowHandle();
        // At a pixel ratio other than 1 the widget's coordinates would not be the window's pixels,
        // in which the copy is made.
        if (!window || !window->isExposed() || top->testAttribute(Qt::WA_TranslucentBackground) ||
            !qFuzzyCompare(top->devicePixelRatio(), 1.0)) {
            return false;
        }
        const auto id = xcb_window_t(window->winId());
        // The id is compared and not the QWindow, which can get a new native window during its
        // life.
        if (id != m_window) {
            adopt(*window, id);
        }
        // A refusal is remembered until the window's id changes, so a window that does not fit
        // costs no further queries to the server.
        if (!m_fits) {
            return false;
        }
        const QSize size = frame.size();
        at = frame.mapTo(top, QPoint());
        // The bounds keep the later casts to 16 bits from wrapping; upload comes last because it
        // may send the whole picture.
        return !size.isEmpty() && at.x() >= 0 && at.y() >= 0 &&
               at.x() + size.width() <= MaxSide && at.y() + size.height() <= MaxSide &&
               upload(strip, stripY, size, background);
    }

    void adopt(QWindow& window, xcb_window_t id) {
        release();
        freeGc();
        m_window = id;
        m_fits = fits(id);
        if (m_watched != &window) {
            if (m_watched) {
                m_watched->removeEventFilter(this);
            }
            m_watched = &window;
            window.installEventFilter(this);
        }
    }

    // Only a window whose pixels are 32-bit words 0x00RRGGBB in the host's
    // byte order takes the strip's image as it is.
    bool fits(xcb_window_t id) const {
        const xcb_setup_t* setup = xcb_get_setup(m_c);
        // The image's bytes are sent unswapped, so the host and the server must agree on their
        // order.
        if (QSysInfo::ByteOrder != QSysInfo::LittleEndian ||
            setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
            return false;
        }
        bool words = false;
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
            if (f.data->depth == 24) {
                // Depth 24 may also be stored in 3 bytes per pixel; the 32-bit padding matches the
                // lines of a QImage.
                words = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
            }
        }
        // Both queries wait for the server, and a failed one gives a null reply.
        const XReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, id), nullptr), &std::free);
        const XReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, id), nullptr),
            &std::free);
        if (!words || !geometry || !attributes || geometry->depth != 24) {
            return false;
        }
        for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
            for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem;
                 xcb_depth_next(&d)) {
                for (auto v = xcb_depth_visuals_iterator(d.data); v.rem;
                     xcb_visualtype_next(&v)) {
                    // The window's attributes give only the id of its visual; the colour masks
                    // have to be looked up in the connection's setup.
                    if (v.data->visual_id == attributes->visual) {
                        return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                               v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
                               v.data->blue_mask == 0xFF;
                    }
                }
            }
        }
        return false;
    }

    // Puts the strip on its background into the pixmap unless it is there.
    bool upload(const QImage& strip, int stripY, QSize frame, QRgb background) {
        const Key key{strip.cacheKey(), stripY, frame, background};
        if (m_pixmap && key == m_key) {
            return true;
        }
        const QSize size(strip.width() + 2 * frame.width(), frame.height());
        if (strip.isNull() || size.width() > MaxSide || size.height() > MaxSide) {
            return false;
        }
        // A pixmap of the right size is kept, since the upload overwrites all its rows.
        if (m_pixmap && m_pixmapSize != size) {
            release();
        }
        if (!m_pixmap) {
            const xcb_pixmap_t pixmap = xcb_generate_id(m_c);
            // The checked form waits for the server's verdict, so that a failure is known before
            // anything is drawn into the pixmap.
            const auto made = xcb_create_pixmap_checked(m_c, 24, pixmap, m_window,
                                                        uint16_t(size.width()),
                                                        uint16_t(size.height()));
            if (xcb_generic_error_t* error = xcb_request_check(m_c, made)) {
                // The server is short of memory: the toolkit paints instead.
                std::free(error);
                m_fits = false;
                return false;
            }
            m_pixmap = pixmap;
            m_pixmapSize = size;
        }
        if (!m_gc) {
            m_gc = xcb_generate_id(m_c);
            // A copy reports no exposures, which would wake the program.
            const uint32_t values[] = {0};
            // A context serves drawables of the same root and depth, so the one made for the
            // pixmap also draws into the window.
            xcb_create_gc(m_c, m_gc, m_pixmap, XCB_GC_GRAPHICS_EXPOSURES, values);
            m_clip = QRegion();
        } else if (!m_clip.isEmpty()) {
            // The clip is in window coordinates and would cut holes into the upload. Clearing
            // m_clip as well makes showFrame set it again.
            const uint32_t none[] = {XCB_NONE};
            xcb_change_gc(m_c, m_gc, XCB_GC_CLIP_MASK, none);
            m_clip = QRegion();
        }

        QImage padded(size, QImage::Format_RGB32);
        padded.fill(background);
        {
            // The scope ends the painter before the pixels are read.
            QPainter p(&padded);
            p.drawImage(QPoint(frame.width(), stripY), strip);
        }
        // In pieces no larger than the server takes in one request.
        const qsizetype line = padded.bytesPerLine();
        // The server's limit counts units of 4 bytes and includes the request's header. A limit of
        // 65535 units leaves 262116 bytes after the 24 of the header; at 3600 bytes a line that is
        // 72 rows, so 100 rows go as 72 and 28.
        const qsizetype most = qsizetype(xcb_get_maximum_request_length(m_c)) * 4 -
                               qsizetype(sizeof(xcb_put_image_request_t));
        if (most < line) {
            release();
            m_fits = false;
            return false;
        }
        const int rows = int(std::min<qsizetype>(most / line, size.height()));
        for (int y = 0; y < size.height(); y += rows) {
            const int n = std::min(rows, size.height() - y);
            xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, m_gc, uint16_t(size.width()),
                          uint16_t(n), 0, int16_t(y), 0, 24, uint32_t(line * n),
                          padded.constScanLine(y));
        }
        // Recorded only after the last piece is queued, so that an upload given up earlier is not
        // taken for a finished one.
        m_key = key;
        return true;
    }

    void setClip(const QRegion& region) {
        std::vector<xcb_rectangle_t> rects;
        rects.reserve(std::size_t(region.rectCount()));
        for (const QRect& r : region) {
            rects.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()),
                             uint16_t(r.height())});
        }
        // The region is already in window coordinates, hence the origin 0, 0.
        xcb_set_clip_rectangles(m_c, XCB_CLIP_ORDERING_UNSORTED, m_gc, 0, 0,
                                uint32_t(rects.size()), rects.data());
        m_clip = region;
    }

    void freeGc() {
        if (m_gc && qGuiApp) {
            xcb_free_gc(m_c, m_gc);
        }
        // The clip lived in the context, so it is forgotten with it.
        m_gc = 0;
        m_clip = QRegion();
    }

    xcb_connection_t* m_c;
    xcb_window_t m_window = 0;
    // Becomes null by itself if the window is destroyed first.
    QPointer<QWindow> m_watched;
    bool m_fits = false;
    xcb_pixmap_t m_pixmap = 0;
    QSize m_pixmapSize;
    xcb_gcontext_t m_gc = 0;
    // The clip the context now holds; empty means none.
    QRegion m_clip;
    Key m_key;
};

} // namespace

std::unique_ptr<ServerStrip> MakeServerStrip() {
    // The native interface is null when the toolkit runs on a platform other than X11.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) {
        return nullptr;
    }
    return std::make_unique<XcbStrip>(c);
}

#else

std::unique_ptr<ServerStrip> MakeServerStrip() {
    return nullptr;
}

#endif

} // namespace stopname
