/*
 * Turns each fixture into a PNG by building a real menu on an inert model. A first menu is built
 * to measure the three sections, and a second one is given those heights, drawn off screen and
 * saved. The fixed locale and time zone are in force around the whole loop, since the texts are
 * made while the menus are built and drawn. An exception ends the run, and pictures already
 * written stay on disk.
 */
#include "app/ui/menu_screenshots.h"

#include <QDir>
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

#include "app/core/menu_screenshot_fixture.h"
#include "app/ui/app_model.h"
#include "app/ui/menu_content.h"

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
    // The C library takes up a changed TZ when tzset is called, so this follows the assignment.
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

QPalette paletteFor(bool dark) {
  QPalette palette = QApplication::style()->standardPalette();
  if (!dark) return palette;
  const QColor window(0x1e, 0x1e, 0x1e), base(0x2a, 0x2a, 0x2a), text(0xe8, 0xe8, 0xe8);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
  // The greys come last because setColor without a group writes all groups, the disabled one
  // included, and would overwrite them.
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x77, 0x77, 0x77));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x77, 0x77, 0x77));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x77, 0x77, 0x77));
  return palette;
}

/// The laid-out height in points of `widget` at `width`.
double heightAt(QWidget& widget, int width) {
  // The width is fixed before measuring, so wrapped text is measured at the width it will have.
  // The widget keeps that fixed width afterwards.
  widget.setFixedWidth(width);
  widget.adjustSize();
  return widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
}

/// The widget at `width`, drawn at scale 2.
QImage rasterize(QWidget& widget, bool dark, int width) {
  widget.setPalette(paletteFor(dark));
  widget.setAutoFillBackground(true);
  const int height = int(heightAt(widget, width));
  widget.resize(width, height);
  // Shown off screen, so every child is laid out and visible when drawn.
  widget.setAttribute(Qt::WA_DontShowOnScreen);
  widget.show();
  // Lets layout requests posted while showing take effect before the drawing.
  QCoreApplication::processEvents();
  QImage image(width * 2, height * 2, QImage::Format_ARGB32_Premultiplied);
  // At ratio 2 a width of 460 points fills 920 pixels, and render goes on working in points.
  image.setDevicePixelRatio(2);
  image.fill(Qt::transparent);
  widget.render(&image);
  // An image with no height, or one that could not be allocated, is null.
  if (image.isNull()) throw RenderingFailure(QStringLiteral("The menu could not be drawn."));
  return image;
}

QString writeOne(const MenuScreenshotFixture& fixture, const QDir& directory) {
  // Declared before the menus built on it, so it is destroyed after them.
  AppModel model(fixture);
  Updater& updater = *model.updater();
  MenuHeights heights;
  {
    // The measuring menu gets no heights, and the block destroys it before the real one is built.
    MenuContent sections(model, updater, MenuEnvironment{}, std::nullopt, 800.0);
    heights[QStringLiteral("header")] = heightAt(*sections.header(), 428);
    heights[QStringLiteral("list")] = heightAt(*sections.repositoryList(), 428);
    heights[QStringLiteral("footer")] = heightAt(*sections.footer(), 428);
  }
  MenuContent menu(model, updater, MenuEnvironment{}, heights, 800.0);
  const QImage image = rasterize(menu, fixture.dark, 460);
  const QString path = directory.filePath(fixture.filename());
  QSaveFile file(path);
  // The steps stop at the first failure. QSaveFile replaces the target at commit, so a failed
  // encoding leaves an older picture of that name as it was.
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
    // No device error here means the encoder itself failed, and the file has no message to give.
    if (file.error() == QFileDevice::NoError) {
      throw RenderingFailure(QStringLiteral("Could not encode ") + fixture.filename() +
                             QStringLiteral("."));
    }
    throw RenderingFailure(file.errorString());
  }
  return path;
}

}  // namespace

QStringList MenuScreenshots::write(const QString& directory) {
  if (!QDir().mkpath(directory)) {
    throw RenderingFailure(QStringLiteral("Could not create ") + directory + QStringLiteral("."));
  }
  // Lives until the function is left, also by an exception.
  const PictureLocale locale;
  QStringList written;
  for (const MenuScreenshotFixture& fixture : MenuScreenshotFixture::all()) {
    written.append(writeOne(fixture, QDir(directory)));
  }
  return written;
}

}  // namespace orvane
