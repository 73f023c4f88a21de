#include "platform/windows/controls.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/drawing/gdi_objects.h"
#include "platform/handles.h"
#include "platform/windows/dialog_manager.h"

namespace stipendo::platform {
namespace {

// A button's kind is the low four bits of its style (BS_PUSHBUTTON to BS_AUTOCHECKBOX), and so is
// a static's (SS_LEFT to SS_BLACKFRAME); the bits above are flags such as SS_NOPREFIX.
constexpr DWORD BS_TYPEMASK = 0x0F;
constexpr DWORD kStaticKindMask = 0x0F;

const char* const kFontProperty = "stipendoFont";
const char* const kTemplateRectProperty = "stipendoTemplateRect";
const char* const kPhraseProperty = "stipendoPhraseContinuedBy";

// The widest a list's rows can be scrolled across, as the classic 16-bit extent allows.
constexpr WPARAM kMostHorizontalExtent = 0x7FFF;

// ---- Static text -----------------------------------------------------------------------------

// Static text as QLabel draws it. A list's column header (LB_SETCOLUMNHEADER) draws its text
// moved left by as many pixels as the rows are scrolled, clipped to its own rectangle, which
// stays where the template put it.
class StaticControl : public QLabel {
public:
    using QLabel::QLabel;

    int textOffset() const { return textOffset_; }
    void setTextOffset(int offset) {
        if (offset == textOffset_) return;
        textOffset_ = offset;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (textOffset_ == 0) {
            QLabel::paintEvent(event);
            return;
        }
        // QLabel's own drawing of plain text, from a rectangle moved left; the widget clips.
        int flags = static_cast<int>(alignment()) | Qt::TextDontClip |
                    (text().isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        if (buddy() && text().contains(QLatin1Char('&'))) {
            flags |= Qt::TextShowMnemonic;
            QStyleOption option;
            option.initFrom(this);
            if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) flags |= Qt::TextHideMnemonic;
        }
        QPainter painter(this);
        style()->drawItemText(&painter, contentsRect().translated(-textOffset_, 0), flags, palette(), isEnabled(),
                              text(), foregroundRole());
    }

private:
    int textOffset_ = 0;
};

// ---- Check boxes -----------------------------------------------------------------------------

// A check box, its text to the right of the box. BS_AUTOCHECKBOX toggles its mark when clicked
// (mouse, Space, its mnemonic); BS_CHECKBOX leaves the mark to the program. Both send BN_CLICKED.
class CheckBoxControl : public QCheckBox {
public:
    CheckBoxControl(const QString& text, DWORD style, QWidget* parent)
        : QCheckBox(text, parent), automatic_((style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
        // The brush WM_CTLCOLOR answers for it paints its background.
        setAutoFillBackground(true);
    }

protected:
    void nextCheckState() override {
        if (automatic_) QCheckBox::nextCheckState();
    }

private:
    bool automatic_;
};

// ---- Edit fields -----------------------------------------------------------------------------

class EditControl;

// Upper-cases what is typed (ES_UPPERCASE) and, without ES_AUTOHSCROLL, refuses text that would
// not fit in the field's width.
class EditValidator : public QValidator {
public:
    EditValidator(EditControl* edit, DWORD style);
    State validate(QString& input, int& position) const override;

private:
    EditControl* edit_;
    DWORD style_;
};

class EditControl : public QLineEdit {
public:
    EditControl(DWORD style, QWidget* parent) : QLineEdit(parent) {
        setFrame((style & WS_BORDER) != 0);
        setValidator(new EditValidator(this, style));
    }

    // Whether the text fits in the visible width of the field.
    bool fits(const QString& text) const {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        const QMargins margins = textMargins();
        constexpr int kLineEditMargin = 2;  // QLineEdit's own inner margin on each side
        const int room = contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin - 1;
        return fontMetrics().horizontalAdvance(text) <= room;
    }

    // The most characters the user may enter (0: no limit but the field's width).
    int textLimit = 0;
    // While the program sets the text, neither limit applies: a longer text is cut only when
    // the program reads it.
    bool settingText = false;
};

EditValidator::EditValidator(EditControl* edit, DWORD style) : QValidator(edit), edit_(edit), style_(style) {}

bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028) ||
           c == QChar(0x2029);
}

// Characters a field cannot show: controls, format and direction marks, unassigned code points.
bool IsShowable(QChar c) {
    switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_NotAssigned:
        case QChar::Other_PrivateUse: return false;
        default: return true;
    }
}

// What the user typed or pasted is the text before `position` that the field did not hold
// before. The validator sees the whole new text, so every rule below keeps the text after the
// cursor as it was and moves the cursor with what it changes before it.
QValidator::State EditValidator::validate(QString& input, int& position) const {
    // A pasted line break ends what was pasted.
    for (int i = 0; i < position && i < input.size(); ++i) {
        if (IsLineBreak(input[i])) {
            input.remove(i, position - i);
            position = i;
            break;
        }
    }
    // Only what the field can show goes in; a surrogate pair stands for one showable character.
    QString cleaned;
    int cursor = position;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        const bool pair = c.isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate();
        const bool keep = pair ? QChar::category(QChar::surrogateToUcs4(c, input[i + 1])) != QChar::Other_NotAssigned
                               : !c.isSurrogate() && IsShowable(c);
        const int length = pair ? 2 : 1;
        if (keep) {
            cleaned += input.mid(i, length);
        } else if (i < position) {
            cursor -= length;
        }
        i += length - 1;
    }
    input = cleaned;
    position = cursor;
    // Letters become capitals one by one, so that one that grows ("ß" to "SS") keeps the order
    // and the cursor stays after what was typed.
    if (style_ & ES_UPPERCASE) {
        QString upper;
        int cursorAfter = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QString capital = QString(input[i]).toUpper();
            upper += capital;
            if (i < position) cursorAfter += static_cast<int>(capital.size());
        }
        input = upper;
        position = cursorAfter;
    }
    if (edit_->settingText) return Acceptable;
    // The text limit, and without ES_AUTOHSCROLL the field's width, cut what was just entered
    // (the end of a paste), never the text after the cursor.
    const int limit = edit_->textLimit;
    if (limit > 0 && input.size() > limit) {
        const int excess = static_cast<int>(input.size()) - limit;
        const int from = std::max(0, position - excess);
        input.remove(from, position - from);
        position = from;
        if (input.size() > limit) return Invalid;  // the text before the entry was too long already
    }
    if (!(style_ & ES_AUTOHSCROLL)) {
        while (!edit_->fits(input)) {
            if (position == 0) return Invalid;
            input.remove(--position, 1);
        }
    }
    return Acceptable;
}

// ---- List box --------------------------------------------------------------------------------

// Rows exactly one font line high, text two pixels in from the left, as a classic list box
// draws them, so a fixed-pitch chart lines up under a header label in the same font.
class ListRowDelegate : public QAbstractItemDelegate {
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;
    static constexpr int kTextIndent = 2;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        if (selected) painter->fillRect(option.rect, palette.brush(QPalette::Highlight));
        painter->setFont(option.font);
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect textRect = option.rect.adjusted(kTextIndent, 0, 0, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = option.rect;
            focus.palette = palette;
            focus.state = option.state;
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(option.font);
        const int textWidth = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + kTextIndent;
        return {std::max(textWidth, minimumWidth), metrics.height()};
    }

    // The list's horizontal extent: every row is at least as wide, so that its selection
    // reaches across whatever part of it is scrolled into view.
    int minimumWidth = 0;
};

class ListControl : public QListWidget {
public:
    ListControl(DWORD style, QWidget* parent)
        : QListWidget(parent),
          delegate_(new ListRowDelegate(this)),
          alwaysHorizontalBar_((style & WS_HSCROLL) && (style & LBS_DISABLENOSCROLL)) {
        setItemDelegate(delegate_);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setUniformItemSizes(true);
        setSortingEnabled((style & LBS_SORT) != 0);
        setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(alwaysHorizontalBar_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        const bool alwaysScrollBar = (style & WS_VSCROLL) && (style & LBS_DISABLENOSCROLL);
        setVerticalScrollBarPolicy(alwaysScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        // A scroll bar that stays is disabled while every row fits.
        for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
            connect(bar, &QScrollBar::rangeChanged, this,
                    [bar](int minimum, int maximum) { bar->setEnabled(maximum > minimum); });
            bar->setEnabled(false);
        }
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int offset) {
            if (header_) header_->setTextOffset(offset);
        });
    }

    int rowHeight() const { return fontMetrics().height(); }

    int horizontalExtent() const { return horizontalExtent_; }

    // LB_SETHORIZONTALEXTENT: the rows can be scrolled across `extent` pixels. While that fits
    // in the list nothing changes; wider, the horizontal scroll bar shows and the list keeps
    // whole rows above it.
    void setHorizontalExtent(int extent) {
        if (extent == horizontalExtent_) return;
        horizontalExtent_ = extent;
        delegate_->minimumWidth = extent;
        updateHorizontalBar(true);
    }

    // LB_SETCOLUMNHEADER: the header's text follows the rows sideways from now on, over all
    // the room the rows have (the dialog lays it out to reach as far as they do).
    void setColumnHeader(StaticControl* header) {
        if (header_ && header_ != header) header_->setTextOffset(0);
        header_ = header;
        if (header_) header_->setTextOffset(horizontalScrollBar()->value());
        if (auto* dialog = qobject_cast<DialogWindow*>(parentWidget())) dialog->arrangeControls();
    }
    const StaticControl* columnHeader() const { return header_; }

    // The right edge of the rows' room, in the coordinates of the list's parent, were the list
    // placed at `placed`.
    int rowsRight(const QRect& placed) const { return placed.left() + contentsRect().left() + clientWidth() - 1; }

    // What a screen reader hears besides a row's text: where a label names the list (its
    // header) and holds one word per column, each field of the row with its column's name,
    // "Hourly 5.00, Weekly 200.00, ...".
    QString rowDescription(const QString& row) const {
        const QStringList& columns = headerColumns();
        if (columns.isEmpty()) return {};
        // The row's fields, each after its column's name, in one pass over the row.
        QString named;
        named.reserve(row.size() * 2);
        qsizetype column = 0;
        for (qsizetype at = 0; at < row.size();) {
            if (row[at] == QLatin1Char(' ')) {
                ++at;
                continue;
            }
            qsizetype end = at;
            while (end < row.size() && row[end] != QLatin1Char(' ')) ++end;
            if (column == columns.size()) return {};  // more fields than columns
            if (column > 0) named += QStringLiteral(", ");
            named += columns[column++];
            named += QLatin1Char(' ');
            named += QStringView(row).mid(at, end - at);
            at = end;
        }
        return column == columns.size() ? named : QString();
    }

    // A list box shows only whole rows: its height shrinks to the nearest whole number of
    // rows that fits the height it has, above its horizontal scroll bar where it has one.
    int integralHeight(int room) const {
        const int frame = 2 * frameWidth() + horizontalBarHeight();
        const int rows = std::max(1, (room - frame) / rowHeight());
        return rows * rowHeight() + frame;
    }

    bool changingProgrammatically = false;

protected:
    void updateGeometries() override {
        QListWidget::updateGeometries();
        // The rows scroll across the extent the program set, not across their text.
        QScrollBar* bar = horizontalScrollBar();
        const int client = clientWidth();
        bar->setRange(0, std::max(0, horizontalExtent_ - client));
        bar->setPageStep(std::max(1, client));
        bar->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    }

    void resizeEvent(QResizeEvent* event) override {
        QListWidget::resizeEvent(event);
        updateHorizontalBar();
    }

    void keyPressEvent(QKeyEvent* event) override {
        const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
        if (sideways && scrollsSideways() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                              : QAbstractSlider::SliderSingleStepAdd);
            return;
        }
        QListWidget::keyPressEvent(event);
    }

    void wheelEvent(QWheelEvent* event) override {
        // Shift turns the wheel sideways: down scrolls to the right.
        const QPoint delta = event->angleDelta();
        if ((event->modifiers() & Qt::ShiftModifier) && scrollsSideways() &&
            std::abs(delta.y()) > std::abs(delta.x())) {
            QScrollBar* bar = horizontalScrollBar();
            const int lines = QApplication::wheelScrollLines();
            bar->setValue(bar->value() - delta.y() * lines * bar->singleStep() / 120);
            event->accept();
            return;
        }
        QListWidget::wheelEvent(event);
    }

private:
    // The width the rows are shown in: the list within its frame, less its vertical scroll bar.
    int clientWidth() const {
        int width = contentsRect().width();
        if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn || verticalScrollBar()->isVisibleTo(this)) {
            width -= verticalScrollBar()->sizeHint().width();
        }
        return width;
    }

    bool scrollsSideways() const { return horizontalScrollBar()->maximum() > 0; }

    int horizontalBarHeight() const {
        return horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? horizontalScrollBar()->sizeHint().height() : 0;
    }

    // The horizontal scroll bar shows while the extent is wider than the rows' room (and always
    // with WS_HSCROLL | LBS_DISABLENOSCROLL); when it comes or goes, the dialog lays the list out
    // again, for whole rows above it. The rows are laid out again (`relayout`, or when the bar
    // comes or goes) only once the bar is settled: without it the view takes its contents to be
    // as wide as itself.
    void updateHorizontalBar(bool relayout = false) {
        const bool shown = alwaysHorizontalBar_ || horizontalExtent_ > clientWidth();
        const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        const bool changed = policy != horizontalScrollBarPolicy();
        if (changed) setHorizontalScrollBarPolicy(policy);
        if (changed || relayout) {
            doItemsLayout();
        } else {
            updateGeometries();
        }
        if (!changed) return;
        if (auto* dialog = qobject_cast<DialogWindow*>(parentWidget())) {
            dialog->arrangeControls();
        } else {
            resize(width(), integralHeight(TemplateRect(this).height()));
        }
    }

    ListRowDelegate* delegate_;
    const bool alwaysHorizontalBar_;
    int horizontalExtent_ = 0;
    QPointer<StaticControl> header_;
    // The label naming the list and the words of its text, as last found: every row added asks
    // for them, and they change only when the header does.
    mutable QPointer<const QLabel> namingLabel_;
    mutable QString namingText_;
    mutable QStringList namingColumns_;

    // The words of the label that names the list (its header), found again only when that label
    // is gone, names the list no longer, or says something else.
    const QStringList& headerColumns() const {
        if (namingLabel_.isNull() || namingLabel_->buddy() != this) {
            namingLabel_ = nullptr;
            for (const QLabel* label : parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (label->buddy() == this) namingLabel_ = label;
            }
        }
        const QString text = namingLabel_.isNull() ? QString() : namingLabel_->text();
        if (text != namingText_) {
            namingText_ = text;
            namingColumns_ = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
        return namingColumns_;
    }
};

// ---- Helpers -------------------------------------------------------------------------------

bool IsFrame(const QWidget* widget) {
    const auto* frame = qobject_cast<const QFrame*>(widget);
    return frame && !qobject_cast<const QLabel*>(widget) && !qobject_cast<const QAbstractScrollArea*>(widget);
}

// The height a static needs to show its text whole, ascent and descent, in its own font.
int TextHeight(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    const int lines = static_cast<int>(label->text().count(QLatin1Char('\n'))) + 1;
    return metrics.height() + (lines - 1) * metrics.lineSpacing();
}

Qt::Alignment StaticAlignment(DWORD style) {
    switch (style & kStaticKindMask) {
        case SS_CENTER: return Qt::AlignHCenter | Qt::AlignTop;
        case SS_RIGHT: return Qt::AlignRight | Qt::AlignTop;
        default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

// A button is named by its text without the mnemonic's mark and the blanks that pad it on the
// face ("  &OK  " is "OK").
void SetButtonName(QPushButton* button) {
    button->setAccessibleName(QString(button->text()).remove(QLatin1Char('&')).trimmed());
}

QString FromUtf8(LPARAM text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); }

// Copies text into a caller's buffer, which the classic messages assume large enough (the
// length message tells how large).
LRESULT CopyOut(const QString& text, LPARAM buffer) {
    const QByteArray bytes = text.toUtf8();
    const std::string_view whole(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return static_cast<LRESULT>(CopyText(whole, reinterpret_cast<char*>(buffer), whole.size() + 1));
}

LRESULT ListMessage(ListControl* list, UINT message, WPARAM wParam, LPARAM lParam) {
    const int count = list->count();
    const int index = static_cast<int>(static_cast<LRESULT>(wParam));
    const bool valid = index >= 0 && index < count;
    list->changingProgrammatically = true;
    LRESULT answer = 0;
    switch (message) {
        case LB_ADDSTRING: {
            auto* item = new QListWidgetItem(FromUtf8(lParam));
            item->setData(Qt::AccessibleDescriptionRole, list->rowDescription(item->text()));
            list->addItem(item);
            answer = list->count() - 1;
            break;
        }
        case LB_DELETESTRING:
            if (valid) delete list->takeItem(index);
            answer = valid ? list->count() : LB_ERR;
            break;
        case LB_RESETCONTENT:
            list->clear();
            answer = LB_OKAY;
            break;
        case LB_SETCURSEL:
            if (valid) {
                list->setCurrentRow(index);
                list->scrollToItem(list->item(index));
            } else {
                list->setCurrentRow(-1);
            }
            answer = valid ? index : LB_ERR;
            break;
        case LB_GETCURSEL:
            answer = list->currentRow() >= 0 && list->currentItem()->isSelected() ? list->currentRow() : LB_ERR;
            break;
        case LB_GETCOUNT: answer = count; break;
        case LB_GETTEXTLEN: answer = valid ? list->item(index)->text().toUtf8().size() : LB_ERR; break;
        case LB_GETTEXT: answer = valid ? CopyOut(list->item(index)->text(), lParam) : LB_ERR; break;
        case LB_SETHORIZONTALEXTENT:
            list->setHorizontalExtent(static_cast<int>(std::min<WPARAM>(wParam, kMostHorizontalExtent)));
            break;
        case LB_GETHORIZONTALEXTENT: answer = list->horizontalExtent(); break;
        case LB_SETCOLUMNHEADER: {
            const WindowRecord* record = FindWindowRecord(reinterpret_cast<HWND>(wParam));
            auto* header = record ? dynamic_cast<StaticControl*>(record->widget.data()) : nullptr;
            if (wParam == 0 || header) list->setColumnHeader(header);
            answer = wParam == 0 || header ? LB_OKAY : LB_ERR;
            break;
        }
        default: break;
    }
    list->changingProgrammatically = false;
    return answer;
}

LRESULT ButtonMessage(QAbstractButton* button, UINT message, WPARAM wParam) {
    auto* box = dynamic_cast<CheckBoxControl*>(button);
    switch (message) {
        case BM_GETCHECK: return box && box->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            if (box) box->setChecked(wParam != BST_UNCHECKED);
            return 0;
        default: return 0;
    }
}

LRESULT EditMessage(EditControl* edit, UINT message, WPARAM wParam) {
    switch (message) {
        case EM_LIMITTEXT: edit->textLimit = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFF)); return 0;
        default: return 0;
    }
}

LRESULT ComboMessage(QComboBox* combo, UINT message, WPARAM wParam, LPARAM lParam) {
    const int index = static_cast<int>(static_cast<LRESULT>(wParam));
    const bool valid = index >= 0 && index < combo->count();
    // Changes made by messages are not the user's: no CBN_SELCHANGE for them.
    const QSignalBlocker blocker(combo);
    switch (message) {
        case CB_ADDSTRING:
            combo->addItem(FromUtf8(lParam));
            if (combo->count() == 1) combo->setCurrentIndex(-1);  // nothing selected yet
            return combo->count() - 1;
        case CB_SETCURSEL: combo->setCurrentIndex(valid ? index : -1); return valid ? index : CB_ERR;
        case CB_GETCURSEL: return combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
        case CB_GETCOUNT: return combo->count();
        case CB_GETLBTEXT: return valid ? CopyOut(combo->itemText(index), lParam) : CB_ERR;
        case CB_RESETCONTENT: combo->clear(); return CB_OKAY;
        default: return 0;
    }
}

}  // namespace

QWidget* CreateControlWidget(DialogWindow* dialog, const ControlTemplate& control) {
    const DWORD style = control.style;
    const int id = control.id;
    const QString text = QString::fromStdString(control.text);
    QWidget* widget = nullptr;
    if (control.className == "STATIC") {
        if ((style & kStaticKindMask) == SS_BLACKFRAME) {
            auto* frame = new QFrame(dialog);
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            frame->setLineWidth(1);
            QPalette palette = frame->palette();
            palette.setColor(QPalette::WindowText, Qt::black);
            frame->setPalette(palette);
            widget = frame;
        } else {
            auto* label = new StaticControl(dialog);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(StaticAlignment(style));
            label->setWordWrap(false);
            label->setText(text);
            widget = label;
        }
    } else if (control.className == "EDIT") {
        auto* edit = new EditControl(style, dialog);
        edit->setText(text);
        QObject::connect(edit, &QLineEdit::textEdited, dialog, [dialog, id] { dialog->notify(id, EN_CHANGE); });
        widget = edit;
    } else if (control.className == "BUTTON" &&
               ((style & BS_TYPEMASK) == BS_CHECKBOX || (style & BS_TYPEMASK) == BS_AUTOCHECKBOX)) {
        auto* box = new CheckBoxControl(text, style, dialog);
        QObject::connect(box, &QCheckBox::clicked, dialog, [dialog, id] { dialog->notify(id, BN_CLICKED); });
        widget = box;
    } else if (control.className == "BUTTON") {
        auto* button = new QPushButton(text, dialog);
        SetButtonName(button);
        button->setAutoDefault(true);
        button->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, id] { dialog->notify(id, BN_CLICKED); });
        widget = button;
    } else if (control.className == "COMBOBOX") {
        auto* combo = new QComboBox(dialog);
        combo->setEditable(false);
        combo->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(combo, &QComboBox::currentIndexChanged, dialog,
                         [dialog, id] { dialog->notify(id, CBN_SELCHANGE); });
        widget = combo;
    } else if (control.className == "LISTBOX") {
        auto* list = new ListControl(style, dialog);
        list->setAccessibleName(text);  // a list box shows no text: it is the list's name
        if (style & LBS_NOTIFY) {
            QObject::connect(list, &QListWidget::itemSelectionChanged, dialog, [dialog, list, id] {
                if (!list->changingProgrammatically) dialog->notify(id, LBN_SELCHANGE);
            });
            QObject::connect(list, &QListWidget::itemDoubleClicked, dialog,
                             [dialog, id] { dialog->notify(id, LBN_DBLCLK); });
        }
        widget = list;
    } else {
        return nullptr;
    }
    const bool tabStop = (style & WS_TABSTOP) != 0;
    if (control.className == "STATIC") {
        widget->setFocusPolicy(Qt::NoFocus);
    } else {
        widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
    if (style & WS_DISABLED) widget->setEnabled(false);
    widget->setVisible((style & WS_VISIBLE) != 0);
    return widget;
}

void PlaceControl(QWidget* widget, const QRect& templateRect) {
    widget->setProperty(kTemplateRectProperty, templateRect);
    widget->setGeometry(templateRect);
    if (auto* list = dynamic_cast<ListControl*>(widget)) {
        list->resize(templateRect.width(), list->integralHeight(templateRect.height()));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The template height includes the dropped-down list; closed, the box is as high as
        // its font needs.
        combo->resize(templateRect.width(), std::min(templateRect.height(), combo->sizeHint().height()));
    }
}

QRect TemplateRect(const QWidget* widget) { return widget->property(kTemplateRectProperty).toRect(); }

void ArrangeControls(QWidget* dialog, const std::vector<std::pair<int, QWidget*>>& controls) {
    // Where each control would stand: statics as high as their text, check boxes as high and as
    // wide as their box and text need (never wider than their template), the rest as placed.
    std::vector<QRect> rects;
    for (const auto& [id, widget] : controls) {
        QRect rect = widget->property(kTemplateRectProperty).toRect();
        if (!rect.isValid()) rect = widget->geometry();
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty()) {
            rect.setHeight(std::max(rect.height(), TextHeight(label)));
        } else if (const auto* box = dynamic_cast<const CheckBoxControl*>(widget)) {
            const QSize needed = box->sizeHint();
            rect.setWidth(std::min(rect.width(), needed.width()));
            rect.setHeight(std::max(rect.height(), needed.height()));
        } else if (!dynamic_cast<ListControl*>(widget)) {
            rect.setHeight(widget->height());  // a drop-down list closed
        }
        rects.push_back(rect);
    }
    const auto covers = [&](std::size_t i, std::size_t j) {
        return i != j && controls[j].second->isVisibleTo(dialog) && !IsFrame(controls[j].second) &&
               !dynamic_cast<ListControl*>(controls[j].second) && rects[i].intersects(rects[j]);
    };
    // A static or check box that grew onto a control below it moves up instead, as far as it must.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!qobject_cast<const QLabel*>(controls[i].second) &&
            !dynamic_cast<const CheckBoxControl*>(controls[i].second))
            continue;
        const QRect templateRect = controls[i].second->property(kTemplateRectProperty).toRect();
        for (std::size_t j = 0; j < controls.size(); ++j) {
            if (covers(i, j) && rects[j].top() > templateRect.top()) {
                rects[i].moveBottom(rects[j].top() - 1);
            }
        }
    }
    // A list box keeps clear of the controls above and below it, within its template rectangle.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        auto* list = dynamic_cast<ListControl*>(controls[i].second);
        if (list == nullptr) continue;
        int top = rects[i].top();
        int bottom = rects[i].bottom();
        for (std::size_t j = 0; j < controls.size(); ++j) {
            const QWidget* other = controls[j].second;
            if (j == i || !other->isVisibleTo(dialog) || IsFrame(other) || !rects[j].intersects(rects[i])) continue;
            if (rects[j].center().y() < rects[i].center().y()) {
                top = std::max(top, rects[j].bottom() + 1);
            } else {
                bottom = std::min(bottom, rects[j].top() - 1);
            }
        }
        rects[i] = QRect(rects[i].left(), top, rects[i].width(), list->integralHeight(bottom - top + 1));
    }
    // A list's column header reaches as far right as the list's rows, where nothing stands in
    // the way, so that a title scrolled there shows over its column.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto* list = dynamic_cast<const ListControl*>(controls[i].second);
        if (list == nullptr || list->columnHeader() == nullptr) continue;
        for (std::size_t h = 0; h < controls.size(); ++h) {
            if (controls[h].second != list->columnHeader()) continue;
            QRect widened = rects[h];
            widened.setRight(std::max(widened.right(), list->rowsRight(rects[i])));
            bool clear = true;
            for (std::size_t j = 0; j < controls.size(); ++j) {
                clear = clear && (j == h || j == i || !controls[j].second->isVisibleTo(dialog) ||
                                  IsFrame(controls[j].second) || !widened.intersects(rects[j]));
            }
            if (clear) rects[h] = widened;
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].second->geometry() != rects[i]) controls[i].second->setGeometry(rects[i]);
    }
}

LRESULT ControlMessage(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT: SetControlText(widget, FromUtf8(lParam).toStdString()); return TRUE;
        case WM_GETTEXT: {
            // wParam: the buffer's size; answers the bytes copied.
            const std::string text = ControlText(widget);
            return static_cast<LRESULT>(
                CopyText(text, reinterpret_cast<char*>(lParam), static_cast<std::size_t>(wParam)));
        }
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(ControlText(widget).size());
        case WM_SETFONT: {
            const auto font = reinterpret_cast<HFONT>(wParam);
            if (const FontObject* object = FindFont(font)) {
                widget->setProperty(kFontProperty, QVariant::fromValue(SerialOf(font)));
                widget->setFont(object->font);
                if (auto* dialog = qobject_cast<DialogWindow*>(widget->parentWidget())) dialog->arrangeControls();
                if (lParam != 0) widget->update();
            }
            return 0;
        }
        case WM_GETFONT: return static_cast<LRESULT>(widget->property(kFontProperty).value<std::uintptr_t>());
        default: break;
    }
    if (auto* list = dynamic_cast<ListControl*>(widget)) return ListMessage(list, message, wParam, lParam);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return ComboMessage(combo, message, wParam, lParam);
    if (auto* edit = dynamic_cast<EditControl*>(widget)) return EditMessage(edit, message, wParam);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return ButtonMessage(button, message, wParam);
    return 0;
}

std::string ControlText(const QWidget* widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        text = edit->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        text = combo->currentIndex() >= 0 ? combo->currentText() : QString();
    } else if (qobject_cast<const QListWidget*>(widget)) {
        text = widget->accessibleName();
    }
    return text.toStdString();
}

void SetControlText(QWidget* widget, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
        UpdateJoinedPhrase(label);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        list->setAccessibleName(value);
    } else if (auto* edit = dynamic_cast<EditControl*>(widget)) {
        edit->settingText = true;
        edit->setText(value);
        edit->settingText = false;
        edit->setCursorPosition(0);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(value);
        SetButtonName(button);
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setText(value);  // named by its text, without the mnemonic's mark (Qt's own naming)
        if (auto* dialog = qobject_cast<DialogWindow*>(box->parentWidget())) dialog->arrangeControls();
    }
}

void JoinPhrase(QLabel* first, QLabel* second) {
    first->setProperty(kPhraseProperty, QVariant::fromValue(static_cast<QObject*>(second)));
    UpdateJoinedPhrase(first);
}

void UpdateJoinedPhrase(QLabel* label) {
    const auto* rest = qobject_cast<QLabel*>(label->property(kPhraseProperty).value<QObject*>());
    if (rest) label->setAccessibleName(label->text() + rest->text());
}

UINT ControlColorKind(const QWidget* widget) {
    if (qobject_cast<const QLineEdit*>(widget)) return CTLCOLOR_EDIT;
    if (qobject_cast<const QListWidget*>(widget) || qobject_cast<const QComboBox*>(widget)) return CTLCOLOR_LISTBOX;
    if (qobject_cast<const QAbstractButton*>(widget)) return CTLCOLOR_BTN;
    return CTLCOLOR_STATIC;
}

int StaticTextOffset(const QWidget* widget) {
    const auto* label = dynamic_cast<const StaticControl*>(widget);
    return label ? label->textOffset() : 0;
}

}  // namespace stipendo::platform
