#include "app/ui/application/qt_own_options.h"

#include <functional>
#include <span>

namespace orvane {
namespace {

enum class QtOptionValue {
  None,           // the option alone
  Next,           // and the word after it; alone when it is the last word
  NextWhenThere,  // and the word after it only when there is one; a last word is left
  Attached,       // with its value after "=" in the same word
};

struct QtOption {
  const char* name;  // for Attached, up to and with the "="
  QtOptionValue value;
};

using enum QtOptionValue;

constexpr QtOption kPlatformLayerOptions[] = {
    {"-platformpluginpath", Next}, {"-platform", Next},     {"-platformtheme", Next},
    {"-qwindowgeometry", Next},    {"-qwindowtitle", Next}, {"-qwindowicon", Next},
};
// The platform layer takes X11's old names as well while X11's platform is
// the first it would try.
constexpr QtOption kX11WindowOptions[] = {{"-geometry", Next}, {"-title", Next}, {"-icon", Next}};
constexpr QtOption kX11PluginOptions[] = {
    {"-display", NextWhenThere}, {"-name", NextWhenThere}, {"-visual", NextWhenThere},
    {"-nograb", None},           {"-dograb", None},
};
constexpr QtOption kCoreOptions[] = {{"-qmljsdebugger=", Attached},
                                     {"-qmljsdebugger", NextWhenThere}};
constexpr QtOption kGuiOptions[] = {
    {"-plugin", Next},      {"-reverse", None},          {"-session", NextWhenThere},
    {"-testability", None}, {"-style=", Attached},       {"-style", NextWhenThere},
};
constexpr QtOption kWidgetOptions[] = {
    {"-stylesheet", NextWhenThere}, {"-stylesheet=", Attached}, {"-widgetcount", None},
    {"-qdevel", None},              {"-qdebug", None},
};

const QtOption* qtOptionNamed(std::span<const QtOption> options, const QString& word) {
  if (!word.startsWith(QLatin1Char('-'))) return nullptr;
  // Qt compares an option written with two dashes as if it had one.
  const QString option = word.startsWith(QLatin1String("--")) ? word.mid(1) : word;
  for (const QtOption& candidate : options) {
    const QLatin1String name(candidate.name);
    if (candidate.value == Attached ? option.startsWith(name) : option == name) return &candidate;
  }
  return nullptr;
}

using QtOptionLookup = std::function<const QtOption*(const QString& word)>;
using QtValueTaken = std::function<void(const QtOption& option, const QString& value)>;

/// One layer's pass over the words: what it leaves. `valueTaken` hears of
/// each option taken with a value.
QStringList takenInOnePass(const QStringList& words, const QtOptionLookup& lookup,
                           const QtValueTaken& valueTaken = {}) {
  QStringList left;
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QtOption* option = lookup(words[i]);
    if (!option) {
      left << words[i];
      continue;
    }
    if (option->value != Next && option->value != NextWhenThere) continue;
    if (i + 1 < words.size()) {
      ++i;
      if (valueTaken) valueTaken(*option, words[i]);
    } else if (option->value == NextWhenThere) {
      left << words[i];
    }
  }
  return left;
}

QtOptionLookup lookupIn(std::span<const QtOption> options) {
  return [options](const QString& word) { return qtOptionNamed(options, word); };
}

bool triesX11(const QString& platforms) {
  for (const QString& entry : platforms.split(QLatin1Char(';'))) {
    if (entry.section(QLatin1Char(':'), 0, 0).compare(QLatin1String("xcb"), Qt::CaseInsensitive) ==
        0) {
      return true;
    }
  }
  return false;
}

}  // namespace

QString qtPlatformsBeforeArguments(const QProcessEnvironment& environment) {
  const QString chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
  if (!chosen.isEmpty()) return chosen;
  if (environment.contains(QStringLiteral("WAYLAND_DISPLAY")) ||
      environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")) {
    return QStringLiteral("wayland;xcb");
  }
  return QStringLiteral("xcb");
}

QStringList withoutQtOptions(const QStringList& arguments, const QString& platforms) {
  // The platform layer reads "-platform" as it goes: what it names decides
  // whether X11's names count for the words after it.
  QString platformsNow = platforms;
  QStringList left = takenInOnePass(
      arguments,
      [&platformsNow](const QString& word) {
        if (const QtOption* option = qtOptionNamed(kPlatformLayerOptions, word)) return option;
        return platformsNow.startsWith(QLatin1String("xcb")) ? qtOptionNamed(kX11WindowOptions, word)
                                                             : nullptr;
      },
      [&platformsNow](const QtOption& option, const QString& value) {
        if (QLatin1String(option.name) == QLatin1String("-platform")) platformsNow = value;
      });
  if (triesX11(platformsNow)) left = takenInOnePass(left, lookupIn(kX11PluginOptions));
  left = takenInOnePass(left, lookupIn(kCoreOptions));
  left = takenInOnePass(left, lookupIn(kGuiOptions));
  return takenInOnePass(left, lookupIn(kWidgetOptions));
}

}  // namespace orvane
