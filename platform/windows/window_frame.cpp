/*
 * Draws a classic frame of its own on windows made frameless: four border strips that together
 * paint one raised border and resize the window, and a caption bar with the title, an optional
 * system-menu icon and minimize and close buttons. WindowFrame is a QObject child of the window.
 * It creates these parts as child widgets, keeps their geometry in step through an event filter on
 * the window, and records itself in a dynamic property so that Of can find it from the widget.
 * Moving and resizing are first offered to the window system, and done by hand only when it
 * declines. Free functions ask the X server whether a window manager runs and choose per-platform
 * flags for windows kept on top.
 */
#include "platform/windows/window_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace stipendo::platform {
namespace {

// Stored as the frame's left margin, which layOut reads back as the thickness of all four strips.
constexpr int kBorderWidth = 3;
constexpr int kResizeGrip = 8;  // how far from a corner a border drag resizes both ways
// Name of the dynamic property under which a WindowFrame stores itself on its window.
const char* const kFrameProperty = "stipendoWindowFrame";

QFont CaptionFont(const QWidget* window) {
    QFont font = window->font();
    font.setBold(true);
    return font;
}

// The bold line height plus 4, at least 18. A font 13 high gives 18 (17 is raised), and one 16
// high gives 20.
int CaptionHeight(const QWidget* window) { return std::max(18, QFontMetrics(CaptionFont(window)).height() + 4); }

enum class BoxEdge {
    Raised,        // a button: a dark line inside the shadow, below and right
    Sunken,        // a pressed button: light and shadow swapped, no dark line
    WindowBorder,  // a window's border: a dark line inside the edge all round
};

// A box in the button face with its 3D edge: light above and left, shadow below and right.
void DrawBox(QPainter& painter, const QRect& box, const QPalette& palette, BoxEdge edge) {
    const QColor light = palette.color(QPalette::Light);
    const QColor shadow = palette.color(QPalette::Shadow);
    const QColor dark = palette.color(QPalette::Dark);
    const bool sunken = edge == BoxEdge::Sunken;
    painter.fillRect(box, palette.color(QPalette::Button));
    painter.setPen(sunken ? shadow : light);
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setPen(sunken ? light : shadow);
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
    // Raised adds a dark line one pixel inside the bottom and right shadow. WindowBorder adds a
    // dark outline one pixel inside all round; right and bottom are adjusted by 2 because a
    // one-pixel drawRect covers one pixel more than the rectangle's width and height.
    if (edge == BoxEdge::Raised) {
        painter.setPen(dark);
        painter.drawLine(box.bottomLeft() + QPoint(1, -1), box.bottomRight() + QPoint(-1, -1));
        painter.drawLine(box.topRight() + QPoint(-1, 1), box.bottomRight() + QPoint(-1, -1));
    } else if (edge == BoxEdge::WindowBorder) {
        painter.setPen(dark);
        painter.drawRect(box.adjusted(1, 1, -2, -2));
    }
}

// ---- Caption buttons -----------------------------------------------------------------------

class CaptionButton : public QAbstractButton {
public:
    enum class Kind { Minimize, Close };

    CaptionButton(Kind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
        setFocusPolicy(Qt::NoFocus);  // the caption is no stop on the keyboard's way
        setAccessibleName(kind == Kind::Minimize ? QStringLiteral("Minimize") : QStringLiteral("Close"));
        setObjectName(kind == Kind::Minimize ? QStringLiteral("captionMinimize") : QStringLiteral("captionClose"));
    }

protected:
    // The box uses the rect less one pixel because the lines fall on the inclusive right and
    // bottom. When pressed, light and shadow swap and the glyph shifts one pixel right and down,
    // so it looks pushed in. Minimize is a line along the bottom, close an X.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool sunken = isDown();
        DrawBox(painter, rect().adjusted(0, 0, -1, -1), palette(), sunken ? BoxEdge::Sunken : BoxEdge::Raised);
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 2));
        const QRect glyph = rect().adjusted(4, 3, -5, -4).translated(sunken ? 1 : 0, sunken ? 1 : 0);
        if (kind_ == Kind::Minimize) {
            painter.drawLine(glyph.left(), glyph.bottom(), glyph.right() - 1, glyph.bottom());
        } else {
            painter.drawLine(glyph.topLeft(), glyph.bottomRight());
            painter.drawLine(glyph.topRight(), glyph.bottomLeft());
        }
    }

private:
    Kind kind_;
};

// ---- Caption bar -----------------------------------------------------------------------------

class CaptionBar : public QWidget {
public:
    // Buttons exist only where the style asks for them. A click calls the given action, or with
    // none the widget's own showMinimized or close, and does nothing while acceptsInput says no.
    CaptionBar(QWidget* window, const FrameStyle& style, const FrameActions& actions)
        : QWidget(window), window_(window), actions_(actions), systemMenu_(style.systemMenu) {
        setObjectName(QStringLiteral("windowCaption"));
        // Presses on the caption stop here instead of reaching the window beneath.
        setAttribute(Qt::WA_NoMousePropagation);
        if (style.minimize) minimize_ = new CaptionButton(CaptionButton::Kind::Minimize, this);
        if (style.close) close_ = new CaptionButton(CaptionButton::Kind::Close, this);
        if (minimize_) {
            connect(minimize_, &QAbstractButton::clicked, this, [this] {
                if (!acceptsInput()) return;
                if (actions_.minimize) {
                    actions_.minimize();
                } else {
                    window_->showMinimized();
                }
            });
        }
        if (close_) {
            connect(close_, &QAbstractButton::clicked, this, [this] {
                if (!acceptsInput()) return;
                if (actions_.close) {
                    actions_.close();
                } else {
                    window_->close();
                }
            });
        }
    }

    // Buttons are height-4 high and 2 wider, close at the right and minimize left of it. For a
    // caption 200 by 20: size 16, close at x 180 spanning 18 pixels, right drops to 178, and
    // minimize sits at x 160. Minimize keeps its place even when hidden.
    void layOut() {
        const int size = height() - 4;
        int right = width() - 2;
        if (close_) {
            close_->setGeometry(right - size - 2, 2, size + 2, size);
            right -= size + 4;
        }
        if (minimize_) {
            minimize_->setGeometry(right - size - 2, 2, size + 2, size);
            minimize_->setVisible(WindowManagerPresent());  // nothing could restore it otherwise
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { layOut(); }

    // The caption is the highlight colour while the window is active and the dark colour
    // otherwise. With a system menu, the icon fills a square at the left. The title is centred
    // between the icon and the leftmost visible button, cut with an ellipsis when too long.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool active = window_->isActiveWindow();
        const QPalette& palette = window_->palette();
        painter.fillRect(rect(), active ? palette.color(QPalette::Highlight) : palette.color(QPalette::Dark));
        int left = 2;
        if (systemMenu_) {
            const int size = height() - 4;
            const QIcon icon = window_->windowIcon();
            if (!icon.isNull()) icon.paint(&painter, QRect(left, 2, size, size));
            left += size + 4;
        }
        int right = width() - 2;
        // A hidden minimize button is passed over, so the title may use its space.
        for (const QWidget* button : {static_cast<QWidget*>(close_), static_cast<QWidget*>(minimize_)}) {
            if (button && button->isVisible()) right = std::min(right, button->x() - 2);
        }
        painter.setFont(CaptionFont(window_));
        painter.setPen(active ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Window));
        const QRect textArea(left, 0, std::max(0, right - left), height());
        const QString title =
            painter.fontMetrics().elidedText(window_->windowTitle(), Qt::ElideRight, textArea.width());
        painter.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, title);
    }

    // A left press within the first height() pixels, the icon's square, opens the system menu
    // below the caption's left corner instead of moving the window.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !acceptsInput()) return;
        if (systemMenu_ && event->position().x() < height()) {
            if (actions_.systemMenu) actions_.systemMenu(mapToGlobal(QPoint(0, height())));
            return;
        }
        // The window system moves the window where it can; otherwise the caption does.
        if (window_->windowHandle() && window_->windowHandle()->startSystemMove()) return;
        // The offset from the frame's top-left keeps the grabbed point under the pointer, since
        // move() places the frame position.
        dragOffset_ = event->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        dragging_ = true;
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (dragging_) window_->move(event->globalPosition().toPoint() - dragOffset_);
    }

    // Ends a hand-made drag. A move begun by the window system never set the flag.
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

    void contextMenuEvent(QContextMenuEvent* event) override {
        // A right click on the caption opens the system menu, where the window has one.
        if (actions_.systemMenu && acceptsInput()) actions_.systemMenu(event->globalPos());
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // A double click on the system-menu box closes the window, as it classically does.
        if (systemMenu_ && event->position().x() < height() && acceptsInput() && actions_.close) actions_.close();
    }

private:
    // With no callback given, input is always accepted.
    bool acceptsInput() const { return !actions_.acceptsInput || actions_.acceptsInput(); }

    QWidget* window_;
    // Copied, so the caption keeps the callbacks it was built with.
    FrameActions actions_;
    bool systemMenu_;
    CaptionButton* minimize_ = nullptr;
    CaptionButton* close_ = nullptr;
    bool dragging_ = false;
    QPoint dragOffset_;
};

// ---- Border edges --------------------------------------------------------------------------

class FrameEdge : public QWidget {
public:
    // Mouse tracking is on only for resizable borders, so that the cursor shape follows the
    // pointer with no button held.
    FrameEdge(QWidget* window, bool resizable) : QWidget(window), window_(window), resizable_(resizable) {
        setAttribute(Qt::WA_NoMousePropagation);
        if (resizable_) setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Each edge paints its slice of the window-wide raised border.
        QPainter painter(this);
        // Shifted into window coordinates: each strip paints the whole window's border, and only
        // its own slice shows.
        painter.translate(-pos());
        DrawBox(painter, window_->rect(), window_->palette(), BoxEdge::WindowBorder);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!resizable_) return;
        if (resizing_) {
            resizeTo(event->globalPosition().toPoint());
            return;
        }
        setCursor(CursorFor(edgesAt(event->position().toPoint())));
    }

    // The edges are fixed at the press. A hand resize records the starting geometry and pointer,
    // and resizeTo works from them.
    void mousePressEvent(QMouseEvent* event) override {
        if (!resizable_ || event->button() != Qt::LeftButton) return;
        resizeEdges_ = edgesAt(event->position().toPoint());
        if (window_->windowHandle() && window_->windowHandle()->startSystemResize(resizeEdges_)) return;
        resizing_ = true;
        startGeometry_ = window_->geometry();
        startPoint_ = event->globalPosition().toPoint();
    }

    void mouseReleaseEvent(QMouseEvent*) override { resizing_ = false; }

private:
    // Works in window coordinates: a point within kResizeGrip of a side counts as that side. In a
    // window 400 by 300, the point (395, 2) on the top strip gives Right and Top, a diagonal. The
    // point (1, 100) on the left strip, which starts at y 3, becomes (1, 103) and gives Left only.
    Qt::Edges edgesAt(QPoint local) const {
        const QPoint point = local + pos();
        const QRect outer = window_->rect();
        Qt::Edges edges;
        if (point.x() < kResizeGrip) edges |= Qt::LeftEdge;
        if (point.x() > outer.width() - kResizeGrip) edges |= Qt::RightEdge;
        if (point.y() < kResizeGrip) edges |= Qt::TopEdge;
        if (point.y() > outer.height() - kResizeGrip) edges |= Qt::BottomEdge;
        return edges;
    }

    // Top-left and bottom-right corners take the falling diagonal cursor, the other two the rising
    // one.
    static Qt::CursorShape CursorFor(Qt::Edges edges) {
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        if (horizontal && vertical) {
            const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
            return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
        }
        return horizontal ? Qt::SizeHorCursor : vertical ? Qt::SizeVerCursor : Qt::ArrowCursor;
    }

    // Computed from the start geometry and the pointer's whole travel, not step by step, so no
    // error builds up. Only the dragged edges move: dragging the left edge 50 pixels right on a
    // 400-wide window gives 350. A size below the larger of the minimum hint and minimumSize is
    // refused whole, and the last geometry stays.
    void resizeTo(QPoint global) {
        const QPoint delta = global - startPoint_;
        QRect geometry = startGeometry_;
        if (resizeEdges_ & Qt::LeftEdge) geometry.setLeft(geometry.left() + delta.x());
        if (resizeEdges_ & Qt::RightEdge) geometry.setRight(geometry.right() + delta.x());
        if (resizeEdges_ & Qt::TopEdge) geometry.setTop(geometry.top() + delta.y());
        if (resizeEdges_ & Qt::BottomEdge) geometry.setBottom(geometry.bottom() + delta.y());
        const QSize minimum = window_->minimumSizeHint().expandedTo(window_->minimumSize());
        if (geometry.width() < minimum.width() || geometry.height() < minimum.height()) return;
        window_->setGeometry(geometry);
    }

    QWidget* window_;
    bool resizable_;
    bool resizing_ = false;
    Qt::Edges resizeEdges_;
    QRect startGeometry_;
    QPoint startPoint_;
};

// Reads one property of a window from the X server: the window it names, or 0.
xcb_window_t ReadWindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // The value is read only when the reply is in 32-bit format and holds at least one window id.
    // Any failure, including a missing reply, gives 0.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace

// On other platforms, or without an X connection, a window manager is assumed. The atom is
// interned only if it exists, so where no client ever created it the answer is false. The root
// must name a check window, and that window must name itself.
bool WindowManagerPresent() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return true;
    // A window manager that follows the desktop conventions names its check window on the root
    // window, and the check window names itself.
    static const char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kCheck - 1, kCheck), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_window_t check = ReadWindowProperty(connection, root, atom->atom);
    return check != 0 && ReadWindowProperty(connection, check, atom->atom) == check;
}

// The top margin adds the caption and one line below it. A caption font 16 high gives 3 + 20 + 1 =
// 24. The four strips are made in the order top, bottom, left, right, which layOut relies on.
WindowFrame::WindowFrame(QWidget* window, const FrameStyle& style, FrameActions actions)
    : QObject(window), window_(window), style_(style) {
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    // Stored as a QObject pointer so that Of can cast it back.
    window->setProperty(kFrameProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    const int border = style.border ? kBorderWidth : 0;
    const int caption = style.caption ? CaptionHeight(window) + 1 : 0;  // and a line below it
    margins_ = QMargins(border, border + caption, border, border);
    if (style.border) {
        edges_[0] = new FrameEdge(window, style.resizable);
        edges_[1] = new FrameEdge(window, style.resizable);
        edges_[2] = new FrameEdge(window, style.resizable);
        edges_[3] = new FrameEdge(window, style.resizable);
    }
    if (style.caption) caption_ = new CaptionBar(window, style, actions);
    // The frame is the window's QObject child, so it goes with the window. Laying out once here
    // covers a window that is already sized.
    window->installEventFilter(this);
    layOut();
}

// Below the caption's left corner where there is a caption, else the window's top-left. An empty
// point when window_ is null.
QPoint WindowFrame::systemMenuPosition() const {
    if (!window_) return {};
    if (caption_) return caption_->mapToGlobal(QPoint(0, caption_->height()));
    return window_->mapToGlobal(QPoint(0, 0));
}

// dynamic_cast yields null for a window whose property is unset or holds another object.
WindowFrame* WindowFrame::Of(const QWidget* window) {
    return window ? dynamic_cast<WindowFrame*>(window->property(kFrameProperty).value<QObject*>()) : nullptr;
}

// Top and bottom strips span the full width, left and right fill between them. The caption sits
// inside the border, as high as the top margin less the border and the line. Raising again after
// each added child keeps a new child from covering the frame, and the strips go above the caption.
void WindowFrame::layOut() {
    if (!window_) return;
    const QRect outer = window_->rect();
    const int b = margins_.left();
    if (edges_[0]) {
        edges_[0]->setGeometry(0, 0, outer.width(), b);
        edges_[1]->setGeometry(0, outer.height() - b, outer.width(), b);
        edges_[2]->setGeometry(0, b, b, outer.height() - 2 * b);
        edges_[3]->setGeometry(outer.width() - b, b, b, outer.height() - 2 * b);
    }
    if (caption_) {
        caption_->setGeometry(b, b, outer.width() - 2 * b, margins_.top() - b - 1);
        caption_->raise();
    }
    for (QWidget* edge : edges_) {
        if (edge) edge->raise();
    }
}

// Only the framed window's events are looked at. Resize and a new child re-lay the frame;
// activation, title and icon changes repaint the caption. The base result is returned, so no event
// is swallowed.
bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::Show:
                // A box the user must answer takes the keyboard at once; where no window
                // manager hands the focus to new windows, nothing else would.
                if (style_.activateWhenShown) window_->activateWindow();
                layOut();
                break;
            case QEvent::Resize:
            case QEvent::ChildAdded: layOut(); break;
            case QEvent::ActivationChange:
            case QEvent::WindowTitleChange:
            case QEvent::WindowIconChange:
                if (caption_) caption_->update();
                break;
            default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// On X, the window also bypasses the window manager, so none places or restacks it. On Wayland, an
// owned window's type bits alone are replaced by ToolTip.
Qt::WindowFlags TopmostWindowFlags(const QWidget* window) {
    Qt::WindowFlags flags = window->windowFlags() | Qt::WindowStaysOnTopHint;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) flags |= Qt::X11BypassWindowManagerHint;
    if (platform.startsWith(QLatin1String("wayland")) && window->parentWidget()) {
        flags = (flags & ~Qt::WindowType_Mask) | Qt::ToolTip;  // an xdg pop-up without a grab
    }
    return flags;
}

// True for owned tooltip-type windows on Wayland, such as those TopmostWindowFlags makes.
bool ShowsWithOwner(const QWidget* window) {
    return window->windowType() == Qt::ToolTip && window->parentWidget() &&
           QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The window's contents margins are set to the frame's, so its own layout stays inside the caption
// and border.
void FrameStandardWindow(QWidget* window, bool resizable) {
    FrameStyle style;
    style.caption = true;
    style.close = true;
    style.resizable = resizable;
    style.activateWhenShown = true;
    const auto* frame = new WindowFrame(window, style);
    window->setContentsMargins(frame->margins());
}

// Does nothing for a null, hidden or minimized window. The given control takes the focus only if
// it belongs to this window and is visible, enabled and focusable; otherwise the window's own
// focus widget does, where it has one.
void ReturnActivation(QWidget* window, QWidget* control) {
    if (window == nullptr || !window->isVisible() || window->isMinimized()) return;
    window->raise();
    window->activateWindow();
    const bool controlCanTakeIt = control && control->window() == window && control->isVisible() &&
                                  control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
    QWidget* target = controlCanTakeIt ? control : window->focusWidget();
    if (target) target->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace stipendo::platform
