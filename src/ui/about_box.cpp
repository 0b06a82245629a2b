#include "ui/about_box.h"

#include <QDesktopServices>
#include <QFile>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QUrl>
#include <string_view>
#include <vector>

#include "readers/document_formats.h"
#include "ui/jpeg_image.h"
#include "ui/key_preview.h"
#include "ui/placement.h"
#include "veltrana_version.h"

// The resources of a static library register only when something refers to
// them; this does, from the one place that reads them.
static void InitDialogResources() {
    Q_INIT_RESOURCE(dialogs);
}

namespace veltrana {

QString AboutTitle() {
    return QStringLiteral("Veltrana " VELTRANA_VERSION);
}

QString AboutDescription() {
    // Every extension of the formats' table, so that the box names what the
    // program reads.
    const std::vector<std::string_view> extensions = DocumentExtensions();
    QStringList names;
    for (std::string_view ext : extensions)
        names << QString::fromLatin1(ext.data(), static_cast<qsizetype>(ext.size()));
    const QString last = names.size() > 1 ? names.takeLast() : QString();
    const QString listed = last.isEmpty() ? names.join(QStringLiteral(", "))
                                          : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("Veltrana scans ") + listed +
           QStringLiteral(" files for statistics, readability and word frequency.");
}

QString MakerNotice() {
    return QStringLiteral("(c) 2026 Brenmoor");
}

QString FreewareLine() {
    return QStringLiteral("Veltrana is freeware: you may use it and pass it on free of charge.");
}

QString ProductPageUrl() {
    return QStringLiteral("https://www.brenmoor.example/view.php?software=Veltrana");
}

void OpenWebPage(const QString& url) {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty()) return;
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
    // The result is not looked at: an address that cannot be opened does nothing.
    QDesktopServices::openUrl(address);
}

void OpenProductPage() {
    OpenWebPage(ProductPageUrl());
}

QByteArray AboutPictureJpeg() {
    InitDialogResources();
    QFile file(QStringLiteral(":/veltrana/about_landscape.jpg"));
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

TAboutBox::TAboutBox(QWidget* parent, const QByteArray& pictureJpeg)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setFixedSize(381, 191);
    QFont dialogFont;
    dialogFont.setFamilies(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    pictureLabel = new QLabel(this);
    pictureLabel->setObjectName(QStringLiteral("pictureLabel"));
    pictureLabel->setGeometry(0, 0, 100, 191);
    const QImage picture = DecodeJpeg(pictureJpeg);
    if (!picture.isNull()) {
        pictureLabel->setPixmap(QPixmap::fromImage(picture));
        // Sized to its picture, as the stored picture is.
        pictureLabel->resize(picture.size());
    }

    // Created first so it comes first in the tab order, as the control that
    // holds the focus.
    ebDummy = new QLineEdit(QStringLiteral("ebDummy"), this);
    ebDummy->setObjectName(QStringLiteral("ebDummy"));
    ebDummy->setGeometry(144, 120, 0, 21);
    ebDummy->setFocusPolicy(Qt::ClickFocus);

    reProduct = new QPlainTextEdit(this);
    reProduct->setObjectName(QStringLiteral("reProduct"));
    reProduct->setGeometry(108, 8, 265, 133);
    reProduct->setReadOnly(true);
    reProduct->setFrameShape(QFrame::NoFrame);
    reProduct->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reProduct->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reProduct->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    reProduct->setFocusPolicy(Qt::ClickFocus);
    reProduct->viewport()->setCursor(Qt::ArrowCursor);

    btnWebpage = new QPushButton(QStringLiteral("Webpage"), this);
    btnWebpage->setObjectName(QStringLiteral("btnWebpage"));
    btnWebpage->setGeometry(156, 156, 75, 25);

    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(252, 156, 75, 25);

    // No default button: Enter in the invisible edit must not open the web
    // page. Enter on a focused button still presses it (see eventFilter).
    btnWebpage->setAutoDefault(false);
    btnClose->setAutoDefault(false);

    connect(btnWebpage, &QPushButton::clicked, this, &TAboutBox::btnWebpageClick);
    connect(btnClose, &QPushButton::clicked, this, &TAboutBox::btnCloseClick);

    // The invisible edit holds the focus from the start, so the caret is
    // nowhere and Enter presses no button.
    ebDummy->setFocus(Qt::OtherFocusReason);

    // Key preview: the box sees every key of its controls before they do.
    InstallKeyPreview(this);
}

void TAboutBox::SetTexts(const QString& title, const QString& description, const QString& notice) {
    setWindowTitle(QStringLiteral("About ") + title);
    reProduct->setPlainText(title + u'\n' + description + QStringLiteral("\n\n") + notice + QStringLiteral("\n\n") +
                            FreewareLine());
}

void TAboutBox::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    FormPaint();
}

// Keeps the caret out of the read-only text: after a click into it, the next
// paint gives the focus to the invisible edit, which also holds it when the
// box opens. A button keeps the focus: Qt paints the box behind every repaint
// of a button, and taking the focus there would drop a click between press
// and release and make the buttons unreachable with Tab.
void TAboutBox::FormPaint() {
    QWidget* focused = focusWidget();
    if (focused == nullptr || focused == reProduct) ebDummy->setFocus(Qt::OtherFocusReason);
}

void TAboutBox::btnWebpageClick() {
    OpenWebPage(AboutUrl);
}

void TAboutBox::btnCloseClick() {
    accept();
}

void TAboutBox::FormKeyUp(int key) {
    if (key == Qt::Key_Escape) accept();
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (PreviewEscape(event, [this](int key) { FormKeyUp(key); })) return true;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (auto* button = qobject_cast<QPushButton*>(watched)) {
                button->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutBox(QWidget* owner, const QString& title, const QString& description, const QString& notice,
                  const QString& url) {
    TAboutBox box(owner);
    if (owner) CenterOnForm(owner, &box);
    box.SetTexts(title, description, notice);
    box.AboutUrl = url;
    box.exec();
}

void ShowProductAboutBox(QWidget* owner) {
    ShowAboutBox(owner, AboutTitle(), AboutDescription(), MakerNotice(), ProductPageUrl());
}

}  // namespace veltrana
