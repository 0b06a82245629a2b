#include "print/print_progress.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include "controls/hot_button.h"
#include "print/printer.h"

namespace veltrana {

namespace {

TPrintProgress* livePrintProgress = nullptr;

// The outer size is 222 x 96; the client area below is what a 4-pixel
// sizeable border and an 18-pixel caption leave of it.
constexpr int kOuterWidth = 222;
constexpr int kOuterHeight = 96;
constexpr int kClientWidth = 214;
constexpr int kClientHeight = 70;

}  // namespace

TPrintProgress::TPrintProgress(TPrinter& printer, QWidget* parent) : QWidget(parent, Qt::Dialog), printer_(printer) {
    setObjectName(QStringLiteral("PrintProgress"));
    setWindowTitle(QStringLiteral("Print"));
    QFont windowFont = font();
    windowFont.setPixelSize(11);  // 8 pt at 96 pixels per inch
    setFont(windowFont);
    resize(kClientWidth, kClientHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - kOuterWidth) / 2, area.y() + (area.height() - kOuterHeight) / 2);
    }

    lblPrintProgress = new QLabel(QStringLiteral("Printing page nn."), this);
    lblPrintProgress->setObjectName(QStringLiteral("lblPrintProgress"));
    lblPrintProgress->setGeometry(8, 4, 197, 33);
    lblPrintProgress->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblPrintProgress->setWordWrap(true);

    hbPrintCancel = new THotButton(QStringLiteral("Cancel"), this);
    hbPrintCancel->setObjectName(QStringLiteral("hbPrintCancel"));
    hbPrintCancel->setGeometry(64, 44, 85, 20);
    QFont linkFont = hbPrintCancel->font();
    linkFont.setPixelSize(11);
    hbPrintCancel->setFont(linkFont);
    connect(hbPrintCancel, &THotButton::clicked, this, &TPrintProgress::hbPrintCancelClick);

    if (parent) {
        owner_ = parent->window();
        owner_->installEventFilter(this);
    }
    livePrintProgress = this;
}

TPrintProgress::~TPrintProgress() {
    if (owner_) owner_->removeEventFilter(this);
    if (livePrintProgress == this) livePrintProgress = nullptr;
}

void TPrintProgress::hbPrintCancelClick() {
    if (!printer_.Printing()) return;
    printer_.Abort();
    lblPrintProgress->setText(QStringLiteral("Printing Cancelled !!!"));
    QCoreApplication::processEvents();  // show the text before the window goes
    close();
}

void TPrintProgress::keyReleaseEvent(QKeyEvent* event) {
    FormKeyUp(event->key());
    QWidget::keyReleaseEvent(event);
}

bool TPrintProgress::eventFilter(QObject* watched, QEvent* event) {
    // The owner's window closes (the program is ending): the job is
    // cancelled as by the link, and the run returns at its next page end.
    // The owner's close goes on.
    if (watched == owner_ && event->type() == QEvent::Close && printer_.Printing()) {
        printer_.Abort();
        lblPrintProgress->setText(QStringLiteral("Printing Cancelled !!!"));
        close();
    }
    return QWidget::eventFilter(watched, event);
}

void TPrintProgress::FormKeyUp(int key) {
    if (key == Qt::Key_Escape) hbPrintCancelClick();
}

TPrintProgress* CurrentPrintProgress() {
    return livePrintProgress;
}

}  // namespace veltrana
