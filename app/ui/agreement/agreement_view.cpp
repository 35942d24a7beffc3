/*
 * Shows the agreement, an error line and the Quit, View online and Agree controls, all driven by
 * the model. Pressing Agree calls the model directly and changes nothing here; the screen follows
 * when the model's signals arrive. A new document goes through showDocument, which ends in
 * showState, while a change of error or acceptance needs showState alone. View online takes a
 * separate path to the URL opener, with a web address or a local copy of the text.
 */
#include "app/ui/agreement/agreement_view.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QStandardPaths>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/ui/agreement/agreement_document_view.h"
#include "app/ui/model/app_model.h"
#include "app/ui/view_style.h"

namespace orvane {
namespace {

constexpr int kDocumentPadding = 16;

/// The rounded text-background panel behind the agreement text.
class RoundedPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().base());
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
  }
};

// The browser must stay transparent in both its frame and its viewport, or its square background
// would cover the panel's rounded corners. Links in the agreement go to the desktop instead of
// being loaded in place of the text.
QTextBrowser* documentBrowser(QWidget* parent) {
  auto* browser = new QTextBrowser(parent);
  browser->setObjectName(QStringLiteral("agreementDocument"));
  browser->setFrameShape(QFrame::NoFrame);
  browser->setOpenExternalLinks(true);
  browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The panel beneath draws the background, rounded.
  browser->setAutoFillBackground(false);
  browser->viewport()->setAutoFillBackground(false);
  browser->document()->setDocumentMargin(kDocumentPadding);
  return browser;
}

}  // namespace

AgreementView::AgreementView(AppModel& model, UrlOpener openUrl, QWidget* parent)
    : QWidget(parent),
      model_(model),
      openUrl_(openUrl ? std::move(openUrl) : UrlOpener(&QDesktopServices::openUrl)) {
  setObjectName(QStringLiteral("AgreementView"));
  setMinimumSize(560, 480);

  auto* title = new QLabel(tr("Welcome to orvane"), this);
  title->setObjectName(QStringLiteral("title"));
  title->setFont(titleFont(font()));
  auto* instruction =
      new QLabel(tr("Read and agree to the End User License Agreement to continue."), this);
  instruction->setObjectName(QStringLiteral("instruction"));
  instruction->setWordWrap(true);

  // The browser is a child of the panel, so showDocument hides both by hiding the panel.
  documentFrame_ = new RoundedPanel(this);
  documentFrame_->setObjectName(QStringLiteral("agreementPanel"));
  document_ = documentBrowser(documentFrame_);
  auto* frameLayout = new QVBoxLayout(documentFrame_);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  frameLayout->addWidget(document_);

  error_ = selectable(errorColoured(
      styledLabel(QString(), TextSize::Body, QStringLiteral("agreementError"), this)));

  auto* quit = new QPushButton(tr("Quit"), this);
  quit->setObjectName(QStringLiteral("quit"));
  connect(quit, &QPushButton::clicked, this, &AgreementView::quitRequested);
  auto* online = new QLabel(this);
  online->setObjectName(QStringLiteral("viewOnline"));
  // The link's target only makes the text clickable: QLabel reports the click through
  // linkActivated, and openOnline chooses the real address. The translated words are escaped
  // because they are placed inside rich text.
  online->setTextFormat(Qt::RichText);
  // Always a link: a build that names no web page opens the bundled text.
  online->setText(QStringLiteral("<a href=\"#agreement\">%1</a>")
                      .arg(tr("View online").toHtmlEscaped()));
  connect(online, &QLabel::linkActivated, this, &AgreementView::openOnline);
  agree_ = new QPushButton(tr("Agree"), this);
  agree_->setObjectName(QStringLiteral("agree"));
  agree_->setDefault(true);
  connect(agree_, &QPushButton::clicked, &model_, &AppModel::acceptAgreement);

  auto* controls = new QHBoxLayout;
  controls->addWidget(quit, 0, Qt::AlignVCenter);
  controls->addWidget(online, 0, Qt::AlignVCenter);
  controls->addStretch(1);
  controls->addWidget(agree_, 0, Qt::AlignVCenter);

  auto* column = new QVBoxLayout(this);
  column->setSpacing(16);
  column->setContentsMargins(24, 24, 24, 24);
  column->addWidget(title);
  column->addWidget(instruction);
  column->addWidget(documentFrame_, 1);
  column->addWidget(error_);
  // While the panel is hidden, this stretch takes up the spare height and keeps the controls at
  // the bottom.
  column->addStretch(0);
  column->addLayout(controls);

  connect(&model_, &AppModel::agreementDocumentChanged, this, &AgreementView::showDocument);
  connect(&model_, &AppModel::agreementErrorChanged, this, &AgreementView::showState);
  connect(&model_, &AppModel::hasAcceptedAgreementChanged, this, &AgreementView::showState);
  // The signals report only later changes, so the state the model already has is shown once here,
  // after all the widgets exist.
  showDocument();
}

std::optional<QString> AgreementView::localAgreementCopy(const QString& resource) {
  if (resource.isEmpty()) return std::nullopt;
  const QString folder =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
          .filePath(QStringLiteral("Orvane"));
  if (!QDir().mkpath(folder)) return std::nullopt;
  const QString copy = QDir(folder).filePath(QStringLiteral("EULA.md"));
  // A copy of a built-in resource is read-only; it is replaced each time, so
  // the viewer always shows this build's text.
  QFile::remove(copy);
  // QFile::copy never overwrites, so an old copy that could not be removed makes this fail and
  // yields none.
  if (!QFile::copy(resource, copy)) return std::nullopt;
  // The owner gets write permission back, which the read-only resource did not pass on. The copy
  // is returned even if this step fails.
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                  QFile::ReadOther);
  return copy;
}

// The address is fixed when the application is built. If it is empty and no local copy can be
// made, the click opens nothing.
void AgreementView::openOnline() {
  const QString address = QStringLiteral(ORVANE_AGREEMENT_URL);
  if (!address.isEmpty()) {
    openUrl_(QUrl(address));
    return;
  }
  if (const std::optional<QString> copy = localAgreementCopy(model_.agreementResource())) {
    openUrl_(QUrl::fromLocalFile(*copy));
  }
}

// A default button answers Enter by itself only in a QDialog, and this view is a plain widget.
// Clicking the button, rather than calling the model, keeps one path to acceptance. Enter while
// Agree is disabled goes on to the base class.
void AgreementView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && agree_->isEnabled()) {
    agree_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void AgreementView::showDocument() {
  const std::optional<AgreementDocument>& document = model_.agreementDocument();
  // Without a document the browser keeps its earlier text, but the hidden panel keeps it out of
  // sight.
  documentFrame_->setVisible(document.has_value());
  if (document) {
    renderAgreement(*document, font(), *document_->document());
    document_->moveCursor(QTextCursor::Start);  // read from the top
  }
  showState();
}

void AgreementView::showState() {
  const std::optional<QString>& error = model_.agreementError();
  error_->setText(error.value_or(QString()));
  error_->setVisible(error.has_value());
  // The model alone decides whether agreeing is possible; it is asked again on each change instead
  // of the answer being worked out from the error or document.
  agree_->setEnabled(model_.canAcceptAgreement());
}

}  // namespace orvane
