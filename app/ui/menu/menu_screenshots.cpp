/*
 * Renders the menu off screen and writes one PNG per fixture. For each fixture, write builds a
 * model, menuPicture lays the menu out twice (once to measure, once to draw), picture paints it at
 * double resolution and save stores it. A failure at any step is thrown as RenderingFailure and
 * ends the run, leaving the pictures already saved in place.
 */
#include "app/ui/menu/menu_screenshots.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QSaveFile>
#include <QStyle>
#include <QApplication>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/core/presentation/menu_screenshot_fixture.h"
#include "app/ui/model/app_model.h"
#include "app/ui/menu/menu_content.h"
#include "app/ui/view_style.h"

namespace orvane {
namespace {

class RenderingFailure : public std::runtime_error {
 public:
  explicit RenderingFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

/// The pictures read en_US and GMT whatever the machine's settings; both are
/// put back when rendering ends.
class PictureLocale {
 public:
  PictureLocale() : locale_(QLocale()), zone_(std::getenv("TZ")) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qputenv("TZ", "UTC");
    // The C library keeps the zone it last read, so a change of TZ counts only after this call.
    tzset();
  }
  ~PictureLocale() {
    QLocale::setDefault(locale_);
    if (zone_) qputenv("TZ", *zone_); else qunsetenv("TZ");
    tzset();
  }

 private:
  QLocale locale_;
  std::optional<QByteArray> zone_;
};

/// The laid-out height in points of `widget` at `width`.
double heightAt(QWidget& widget, int width) {
  // The width stays fixed on the widget afterwards; wrapped text gets its height from it.
  widget.setFixedWidth(width);
  widget.adjustSize();
  return widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
}

}  // namespace

QImage MenuScreenshots::picture(QWidget& widget, bool dark, int width) {
  widget.setPalette(appearancePalette(dark));
  widget.setAutoFillBackground(true);
  widget.resize(width, int(heightAt(widget, width)));
  // Shown off screen, so every child is laid out and visible when drawn.
  widget.setAttribute(Qt::WA_DontShowOnScreen);
  widget.show();
  // Lets pending layout and zero-interval timers run before the size is read.
  QCoreApplication::processEvents();
  // A sheet may make the widget taller than its own content.
  const QSize size = widget.size();
  // Two pixels per point: a menu 460 points wide gives an image 920 pixels wide.
  QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  image.fill(Qt::transparent);
  widget.render(&image);
  if (image.isNull()) throw RenderingFailure(QStringLiteral("The menu could not be drawn."));
  return image;
}

QImage MenuScreenshots::menuPicture(AppModel& model, bool dark) {
  Updater& updater = *model.updater();
  MenuHeights heights;
  {
    // This menu only supplies heights and is gone before the second one connects to the model.
    MenuContent sections(model, updater, MenuEnvironment{}, std::nullopt, 800.0);
    // 428 is the menu's width of 460 less its padding of 16 on either side.
    heights[QStringLiteral("header")] = heightAt(*sections.header(), 428);
    heights[QStringLiteral("list")] = heightAt(*sections.repositoryList(), 428);
    heights[QStringLiteral("footer")] = heightAt(*sections.footer(), 428);
  }
  // Given heights switch off measuring and screen following. With a header of 60 and a footer of
  // 70, the list is offered 800 - 60 - 70 - 72 = 598 points.
  MenuContent menu(model, updater, MenuEnvironment{}, heights, 800.0);
  return picture(menu, dark, 460);
}

void MenuScreenshots::save(const QImage& image, const QString& path) {
  QSaveFile file(path);
  // The data goes to a temporary file that replaces the target on commit, so a failure keeps an
  // earlier picture intact.
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
    // An encoder can fail without a file error, and errorString would then explain nothing.
    if (file.error() == QFileDevice::NoError) {
      throw RenderingFailure(QStringLiteral("Could not encode ") + QFileInfo(path).fileName() +
                             QStringLiteral("."));
    }
    throw RenderingFailure(file.errorString());
  }
}

namespace {

QString writeOne(const MenuScreenshotFixture& fixture, const QDir& directory) {
  AppModel model(fixture);
  const QString path = directory.filePath(fixture.filename());
  MenuScreenshots::save(MenuScreenshots::menuPicture(model, fixture.dark), path);
  return path;
}

}  // namespace

QStringList MenuScreenshots::write(const QString& directory) {
  if (!QDir().mkpath(directory)) {
    throw RenderingFailure(QStringLiteral("Could not create ") + directory + QStringLiteral("."));
  }
  // Must outlive the loop; its destructor also runs when a picture throws.
  const PictureLocale locale;
  QStringList written;
  for (const MenuScreenshotFixture& fixture : MenuScreenshotFixture::all()) {
    written.append(writeOne(fixture, QDir(directory)));
  }
  return written;
}

}  // namespace orvane
