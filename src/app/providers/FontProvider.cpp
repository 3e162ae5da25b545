/*
 * Keeps the reader's font settings: it registers the shipped and imported fonts, remembers the
 * selected family and derives the text styles from it. Start-up runs once through loadFont, which
 * fills the built-in list, reads the preferences, adds the imported fonts and then checks that the
 * selected family is listed. Both import calls reduce their input to a family name and meet in
 * importFont, which writes the file, registers its bytes and only then lists and stores it.
 * Setters change the state, write the preference and finish in announce, which refreshes the list
 * model before it emits changed. A change of family must go through updateTextStyle before
 * announce, or listeners would read the old styles.
 */
#include "providers/FontProvider.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "platform/FontRegistry.h"
#include "platform/Folders.h"
#include "platform/HomeWidget.h"
#include "platform/PreferenceStore.h"
#include "platform/SafeFiles.h"
#include "platform/SetIfChanged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {
namespace fontKey {
// The preference keys: renaming one leaves the stored value behind, and loadFont would then start
// from that setting's default.
const QString fontFamily = QStringLiteral("fontFamily");
const QString fontSize = QStringLiteral("fontSize");
const QString lineSpacing = QStringLiteral("lineSpacing");
const QString useGeezNumbers = QStringLiteral("useGeezNumbers");
const QString showBigChapterNumber = QStringLiteral("showBigChapterNumber");
const QString customFonts = QStringLiteral("customFonts");
} // namespace fontKey

// A stored entry that starts with this is not a file path: loading skips it, and removal deletes
// no file for it.
const QString webFontPrefix = QStringLiteral("web_font_");
const QString widgetFontItem = QStringLiteral("font_family");

// The built-in families, in the order the font lists show them, with the family inside the font
// file and that file's name among the application's assets. The Debian packages fonts-sil-abyssinica,
// fonts-sil-andika and fonts-senamirmir-washra install the free ones system-wide; the others have
// no free font file and are listed as unavailable unless the machine has a family of that name.
struct BuiltInFont
{
    // The key the font is registered under, and the value stored as the selected family; it may
    // differ from the name inside the font, as "Washra" does.
    const char *name;
    // Looked up among the system's families when no shipped file could be registered.
    const char *family;
    // Null when nothing is shipped; then only a system family can make the entry available.
    const char *assetFile;
};
// FontProvider::defaultFamily must stay among the names here, since loadFont falls back to it
// without a further lookup.
constexpr BuiltInFont builtInFontTable[] = {
    {"Abyssinica", "Abyssinica SIL", "AbyssinicaSIL-Regular.ttf"},
    {"Andika", "Andika", "Andika-Regular.ttf"},
    {"Charter", "Charter", nullptr},
    {"Desta", "Desta", nullptr},
    {"Kefa III", "Kefa III", nullptr},
    {"Nyala", "Nyala", nullptr},
    {"Washra", "Ethiopic WashRa SemiBold", "washrasb.ttf"},
    {"Wookianos", "Ethiopic Wookianos", "wookianos.ttf"},
    {"Yebse", "Ethiopic Yebse", "yebse.ttf"},
    {"Zemen", "Zemen", nullptr},
    {"Jiret", "Ethiopia Jiret", "jiret.ttf"},
};

// Registers the shipped font files (assets/fonts) once per process and tells which built-in
// families can be rendered.
const QList<FontEntry> &builtInEntries()
{
    // The lambda runs on the first call only; later calls return the same list, so a font
    // installed while the program runs is not noticed until the next start.
    static const QList<FontEntry> entries = [] {
        QList<FontEntry> list;
        for (const BuiltInFont &font : builtInFontTable) {
            const QString name = QString::fromUtf8(font.name);
            const QString family = QString::fromUtf8(font.family);
            bool available = false;
            // The shipped file is tried first. A missing or unreadable one is no error here:
            // available stays false and the system lookup below gets its turn.
            if (font.assetFile) {
                QFile file(Folders::assetPath(QStringLiteral("assets/fonts/") + QString::fromUtf8(font.assetFile)));
                if (file.open(QIODevice::ReadOnly)) {
                    QString error;
                    available = FontRegistry::registerFont(name, file.readAll(), &error);
                    if (!available)
                        debugLog(QStringLiteral("Error loading font ") + name + QStringLiteral(": ") + error);
                }
            }
            // Maps the shown name to the system's family. "Washra" without its shipped file
            // becomes available if the system has "Ethiopic WashRa SemiBold".
            if (!available && FontRegistry::hasFamily(family)) {
                FontRegistry::setFamilyFor(name, family);
                available = true;
            }
            list.append(FontEntry{name, QString(), false, available});
        }
        return list;
    }();
    return entries;
}

// With refresh false the family is only saved, as at start-up; a later choice by the user also
// requests an update.
void tellHomeWidget(const QString &family, bool refresh)
{
    // The desktop has no home-screen widget: these calls fail there, and that is expected.
    try {
        HomeWidget::saveWidgetData(widgetFontItem, family);
        if (refresh)
            HomeWidget::requestUpdate();
    } catch (const std::exception &) {
    }
}

// The braces fill the fields in their declared order: status, family, error. The last two are both
// strings, so a swap would still compile.
FontImportResult importStatus(FontImportResult::Status status, const QString &family, const QString &error)
{
    return FontImportResult{status, family, error};
}
} // namespace

const QStringList &FontProvider::fallbackFamilies()
{
    static const QStringList families = {
        QStringLiteral("Abyssinica"),        QStringLiteral("Kefa"),
        QStringLiteral("Nyala"),             QStringLiteral("Apple Color Emoji"),
        QStringLiteral("NotoColorEmoji"),    QStringLiteral("Noto Color Emoji"),
        QStringLiteral("Segoe UI Emoji"),
    };
    return families;
}

QString FontProvider::fontsFolder()
{
    // Only the path: the folder is made by the first import, not merely by looking.
    return QDir(Folders::current().documents).filePath(QStringLiteral("fonts"));
}

QString FontProvider::customFamilyName(const QString &fileName)
{
    // Both kinds of slash count on every platform. With neither present both searches give -1, so
    // the name starts at 0. "C:\Fonts\My.Font.ttf" becomes "My.Font.ttf" here and "My" after the
    // cut at the first dot.
    const qsizetype separator = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    QString name = fileName.mid(separator + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    // A name such as ".ttf" has nothing before its dot and ends here.
    if (name.trimmed().isEmpty())
        return {};
    // Characters no file name may carry on the desktop (a drive's ":" among them), and control characters.
    static const QString reserved = QStringLiteral("<>:\"|?*");
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || reserved.contains(c))
            return {};
    return name;
}

// The model is a child of this object and is deleted with it; it gets its first rows from the
// announce in loadFont. The timer has this object as its context, so the load does not run if the
// provider is destroyed first.
FontProvider::FontProvider(QObject *parent)
    : QObject(parent),
      m_fonts(new RowListModel<FontEntry>({{"name", &FontEntry::name},
                                           {"displayName", &FontEntry::name},
                                           {"style", [](const FontEntry &entry) { return QVariant::fromValue(entry.style()); }},
                                           {"path", &FontEntry::path},
                                           {"isCustom", &FontEntry::isCustom},
                                           {"available", &FontEntry::available}},
                                          this))
{
    // The font files are read and the system's families looked up once the event loop runs: the first
    // frame shows no text.
    QTimer::singleShot(0, this, &FontProvider::loadFont);
}

void FontProvider::loadFont()
{
    m_builtInFonts = builtInEntries();
    PreferenceStore &store = PreferenceStore::instance();
    m_fontFamily = store.getString(fontKey::fontFamily).value_or(defaultFamily);
    m_fontSize = store.getNumber(fontKey::fontSize).value_or(16);
    m_lineSpacing = store.getNumber(fontKey::lineSpacing).value_or(1.0);
    m_useGeezNumbers = store.getBool(fontKey::useGeezNumbers).value_or(false);
    m_showBigChapterNumber = store.getBool(fontKey::showBigChapterNumber).value_or(true);

    // Must come before the check below, or a selected imported font would look unlisted and be
    // replaced by the default.
    loadCustomFonts();

    const auto fonts = availableFonts();
    // Compares names only: a listed family the machine lacks stays selected, while an imported one
    // whose file is gone is replaced by the default, in the preferences too.
    if (std::none_of(fonts.cbegin(), fonts.cend(), [this](const FontEntry &e) { return e.name == m_fontFamily; })) {
        m_fontFamily = defaultFamily;
        store.setString(fontKey::fontFamily, defaultFamily);
    }
    updateTextStyle();
    // Set before announce, so that listeners woken by changed already see the loaded state.
    m_isLoaded = true;
    announce();
    tellHomeWidget(m_fontFamily, false);
}

void FontProvider::loadCustomFonts()
{
    const QStringList paths = PreferenceStore::instance().getStringList(fontKey::customFonts).value_or(QStringList());
    m_customFonts.clear();
    for (const QString &path : paths) {
        // Entries whose file is gone, or that name a folder, are passed over.
        if (path.startsWith(webFontPrefix) || !QFileInfo(path).isFile())
            continue;
        const QString name = customFamilyName(path);
        if (name.isEmpty())
            continue;
        // Listed before registering, so a font that cannot be read or registered still appears and
        // can be removed.
        m_customFonts.append(FontEntry{name, path, true, true});
        QFile file(path);
        QString error;
        if (!file.open(QIODevice::ReadOnly))
            error = file.errorString();
        else if (FontRegistry::registerFont(name, file.readAll(), &error))
            continue;
        // The entry stays listed; it renders with the fallback families.
        debugLog(QStringLiteral("Error loading font ") + name + QStringLiteral(": ") + error);
    }
    // The stored list is not rewritten: paths of missing files stay stored.
}

void FontProvider::updateTextStyle()
{
    const auto fonts = availableFonts();
    const auto selected = std::find_if(fonts.cbegin(), fonts.cend(),
                                       [this](const FontEntry &e) { return e.name == m_fontFamily; });
    // An unlisted family gets the default family's style, while m_fontFamily keeps the name that
    // was asked for.
    TextStyle style = selected != fonts.cend() ? selected->style() : TextStyle{defaultFamily};
    style.fallbacks = fallbackFamilies();
    // Copied before size and height are set: fontStyle must not carry the reading size and line
    // spacing that textStyle gets below.
    m_fontStyle = style;
    style.size = m_fontSize;
    style.height = m_lineSpacing;
    m_textStyle = style;
}

void FontProvider::setFont(const QString &family)
{
    // Selecting the current family again writes nothing and emits nothing.
    if (!setIfChanged(m_fontFamily, family))
        return;
    updateTextStyle();
    PreferenceStore::instance().setString(fontKey::fontFamily, family);
    announce();
    tellHomeWidget(family, true);
}

void FontProvider::setUseGeezNumbers(bool on)
{
    // The styles do not depend on this switch, so they are not rebuilt.
    if (!setIfChanged(m_useGeezNumbers, on))
        return;
    PreferenceStore::instance().setBool(fontKey::useGeezNumbers, on);
    announce();
}

void FontProvider::setShowBigChapterNumber(bool on)
{
    if (!setIfChanged(m_showBigChapterNumber, on))
        return;
    PreferenceStore::instance().setBool(fontKey::showBigChapterNumber, on);
    announce();
}

FontImportResult FontProvider::addCustomFont(const QString &path)
{
    debugLog(QStringLiteral("Attempting to add custom font from: ") + path);
    // Checked here so that a missing file, or a folder, is reported as not found and not as a
    // failed copy.
    if (!QFileInfo(path).isFile())
        return importStatus(FontImportResult::FileNotFound, QString(), AppMessages::instance().text(QStringLiteral("font_file_not_found"), {{QStringLiteral("path"), path}}));
    return importFont(customFamilyName(path), path, QByteArray());
}

FontImportResult FontProvider::addCustomFontFromBytes(const QByteArray &bytes, const QString &fileName)
{
    // The file name serves only to derive the family name; the null source path makes importFont
    // write the given bytes.
    return importFont(customFamilyName(fileName), std::nullopt, bytes);
}

FontImportResult FontProvider::importFont(const QString &name, const std::optional<QString> &sourcePath,
                                          QByteArray bytes)
{
    // The name checks come before the disk is touched, so a refused name creates no folder and
    // replaces no file.
    if (name.isEmpty())
        return importStatus(FontImportResult::InvalidName, QString(),
                            AppMessages::instance().text(QStringLiteral("font_unusable_name")));
    if (hasCustomFont(name))
        return importStatus(FontImportResult::AlreadyImported, name,
                            AppMessages::instance().text(QStringLiteral("font_already_imported"), {{QStringLiteral("font"), name}}));

    const QDir folder(fontsFolder());
    // Creates the folder with its missing parents, and also succeeds when it exists already.
    if (!folder.mkpath(QStringLiteral(".")))
        return importStatus(FontImportResult::Failed, name, AppMessages::instance().text(QStringLiteral("font_folder_failed"),
                                                         {{QStringLiteral("path"), QDir::toNativeSeparators(folder.path())}}));
    const QString target = folder.absoluteFilePath(name + QStringLiteral(".ttf"));
    // The target must lie directly in the fonts folder; a name that carried a folder part would
    // end up elsewhere and is refused.
    if (QFileInfo(target).absoluteDir() != folder)
        return importStatus(FontImportResult::InvalidName, name,
                            AppMessages::instance().text(QStringLiteral("font_unusable_name")));

    debugLog(QStringLiteral("Copying font to: ") + target);
    if (sourcePath) {
        // Importing the very file that lies in the fonts folder keeps it as it is.
        const bool sameFile = QFileInfo(*sourcePath).canonicalFilePath() == QFileInfo(target).canonicalFilePath();
        if (!sameFile) {
            // QFile::copy does not overwrite. A file may be left under this name although no
            // imported font is listed for it, so it is removed first.
            QFile::remove(target);
            QFile source(*sourcePath);
            if (!source.copy(target))
                return importStatus(FontImportResult::Failed, name,
                                    AppMessages::instance().text(QStringLiteral("font_copy_failed"), {{QStringLiteral("error"), source.errorString()}}));
        }
        // On this path bytes arrived empty; they are read from the copy, so what is registered is
        // what the next start will load.
        QFile copy(target);
        if (!copy.open(QIODevice::ReadOnly))
            return importStatus(FontImportResult::Failed, name,
                                AppMessages::instance().text(QStringLiteral("font_read_failed"), {{QStringLiteral("error"), copy.errorString()}}));
        bytes = copy.readAll();
    } else if (QString error; !SafeFiles::writeWhole(target, bytes, &error)) {
        return importStatus(FontImportResult::Failed, name,
                            AppMessages::instance().text(QStringLiteral("font_save_failed"), {{QStringLiteral("error"), error}}));
    }
    debugLog(QStringLiteral("Font saved to: ") + target);

    QString error;
    if (!FontRegistry::registerFont(name, bytes, &error)) {
        debugLog(QStringLiteral("Error loading font ") + name + QStringLiteral(": ") + error);
        return importStatus(FontImportResult::Failed, name, AppMessages::instance().text(QStringLiteral("font_load_failed"), {{QStringLiteral("error"), error}}));
    }
    debugLog(QStringLiteral("Font loaded successfully: ") + name);

    // Reached only after registration succeeded. The stored path gives the same name at the next
    // start: a name has no dot, so "My" is saved as "My.ttf" and customFamilyName cuts it back to
    // "My".
    m_customFonts.append(FontEntry{name, target, true, true});
    storeCustomFonts();
    announce();
    return importStatus(FontImportResult::Imported, name, QString());
}

void FontProvider::removeCustomFont(const QString &name)
{
    const auto found = std::find_if(m_customFonts.cbegin(), m_customFonts.cend(),
                                    [&name](const FontEntry &e) { return e.name == name; });
    // An unknown name changes nothing and emits nothing.
    if (found == m_customFonts.cend())
        return;
    // Only files the import made are deleted: a stored path outside the fonts folder (for example
    // one that came from another device) is dropped from the list but its file is left alone.
    const QFileInfo file(found->path);
    // Compares the file's own folder with the fonts folder, links resolved on both sides; a file
    // in a subfolder does not match and is kept.
    if (!found->path.startsWith(webFontPrefix) && file.isFile()
        && file.canonicalPath() == QFileInfo(fontsFolder()).canonicalFilePath())
        QFile::remove(file.filePath());
    // Must follow the use of found, which points into this list and is invalid after the removal.
    m_customFonts.removeIf([&name](const FontEntry &e) { return e.name == name; });
    storeCustomFonts();
    // Runs after the entry has left the list, so the announce inside setFont already shows the
    // shorter one. The announce below serves the case where another family is selected.
    if (m_fontFamily == name)
        setFont(defaultFamily);
    announce();
}

void FontProvider::storeCustomFonts()
{
    // Writes just the entries listed now: paths that loadCustomFonts skipped leave the stored list
    // at the next import or removal.
    QStringList paths;
    for (const FontEntry &entry : std::as_const(m_customFonts))
        paths.append(entry.path);
    PreferenceStore::instance().setStringList(fontKey::customFonts, paths);
}

bool FontProvider::hasCustomFont(const QString &name) const
{
    return std::any_of(m_customFonts.cbegin(), m_customFonts.cend(), [&name](const FontEntry &e) { return e.name == name; });
}

int FontProvider::selectedFontIndex() const
{
    // Searches the model's rows and not availableFonts, so the index fits what a view currently
    // shows.
    const QList<FontEntry> &fonts = m_fonts->rows();
    for (qsizetype row = 0; row < fonts.size(); ++row)
        if (fonts.at(row).name == m_fontFamily)
            return int(row);
    return -1;
}

void FontProvider::announce()
{
    // The rows are replaced first: selectedFontIndex is read again on changed and must find the
    // new ones.
    m_fonts->setRows(availableFonts());
    emit changed();
}
