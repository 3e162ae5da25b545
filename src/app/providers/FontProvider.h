#pragma once
// The reading font: the family used for Bible and interface text, the fonts the user imported, and
// two reader switches (Ge'ez numerals, big chapter number).
//
// Loads its settings on the event-loop turn after it is made; until then textStyle and fontStyle
// are unset (isLoaded false). Imported fonts are copied to the "fonts" folder of the documents
// folder and registered from their bytes. The keys "fontSize" and "lineSpacing" are read once at
// load (defaults 16 and 1.0) and never written here: ColorProvider owns them.

#include "platform/ProvidedInstance.h"
#include "providers/FontImportResult.h"
#include "styles/TextStyle.h"
#include "utils/RowListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// A font the reader can choose: a built-in family or an imported one.
struct FontEntry
{
    QString name;           // the identity and the text shown ("displayName")
    QString path;           // imported fonts: the copied file
    bool isCustom = false;
    bool available = true;  // built-in families the machine does not have are listed, not usable

    TextStyle style() const { return TextStyle{name}; }
    QString key() const { return name; }
    bool operator==(const FontEntry &other) const = default;
};

class FontProvider : public QObject
{
    Q_OBJECT
    // The fonts to choose from, built-in then imported. Roles: name, displayName, style (TextStyle),
    // path, isCustom, available.
    Q_PROPERTY(CountedListModel *fonts READ fonts CONSTANT)
    // The row of the selected family in fonts, -1 when it is not listed.
    Q_PROPERTY(int selectedFontIndex READ selectedFontIndex NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY changed)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(double lineSpacing READ lineSpacing NOTIFY changed)
    Q_PROPERTY(bool useGeezNumbers READ useGeezNumbers NOTIFY changed)
    Q_PROPERTY(bool showBigChapterNumber READ showBigChapterNumber NOTIFY changed)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(TextStyle textStyle READ textStyle NOTIFY changed)
    Q_PROPERTY(TextStyle fontStyle READ fontStyle NOTIFY changed)

public:
    static inline const QString defaultFamily = QStringLiteral("Abyssinica");
    // Ethiopic families first, then the colour-emoji families of the common platforms.
    static const QStringList &fallbackFamilies();
    // <documents>/fonts, where imported fonts are kept; made by the first import.
    static QString fontsFolder();
    // The family name an imported file gives: its name without folders, cut before the first dot.
    // Empty when that is no safe file name (empty, or with a drive, control or reserved character).
    static QString customFamilyName(const QString &fileName);

    explicit FontProvider(QObject *parent = nullptr);

    // Empty until loaded.
    const QList<FontEntry> &builtInFonts() const { return m_builtInFonts; }
    const QList<FontEntry> &customFonts() const { return m_customFonts; }
    // Built-in entries followed by the imported ones.
    QList<FontEntry> availableFonts() const { return m_builtInFonts + m_customFonts; }
    CountedListModel *fonts() const { return m_fonts; }
    int selectedFontIndex() const;
    QString fontFamily() const { return m_fontFamily; }
    double fontSize() const { return m_fontSize; }
    double lineSpacing() const { return m_lineSpacing; }
    bool useGeezNumbers() const { return m_useGeezNumbers; }
    bool showBigChapterNumber() const { return m_showBigChapterNumber; }
    bool isLoaded() const { return m_isLoaded; }
    // The selected family with the fallbacks, fontSize and lineSpacing as height (reading text).
    TextStyle textStyle() const { return m_textStyle; }
    // The selected family with the fallbacks only (for the themes).
    TextStyle fontStyle() const { return m_fontStyle; }

    // Selects a family (not looked up: an unknown one renders as "Abyssinica" until the next start).
    Q_INVOKABLE void setFont(const QString &family);
    Q_INVOKABLE void setUseGeezNumbers(bool on);
    Q_INVOKABLE void setShowBigChapterNumber(bool on);
    // Imports a font file: copies it into the fonts folder and registers it; does not select it.
    Q_INVOKABLE FontImportResult addCustomFont(const QString &path);
    // Imports the bytes of a font file picked where no path is available.
    Q_INVOKABLE FontImportResult addCustomFontFromBytes(const QByteArray &bytes, const QString &fileName);
    // Removes an imported family and its file; selects "Abyssinica" when it was selected.
    Q_INVOKABLE void removeCustomFont(const QString &name);

signals:
    void changed();

private:
    void loadFont();
    void loadCustomFonts();
    void updateTextStyle();
    void storeCustomFonts();
    // Import steps shared by both sources: from a file (sourcePath) or from bytes.
    FontImportResult importFont(const QString &name, const std::optional<QString> &sourcePath, QByteArray bytes);
    bool hasCustomFont(const QString &name) const;
    // The fonts list follows the entries, then listeners hear of the change.
    void announce();

    QList<FontEntry> m_builtInFonts;
    QList<FontEntry> m_customFonts;
    QString m_fontFamily = defaultFamily;
    double m_fontSize = 16;
    double m_lineSpacing = 1.0;
    bool m_useGeezNumbers = false;
    bool m_showBigChapterNumber = true;
    bool m_isLoaded = false;
    TextStyle m_textStyle;
    TextStyle m_fontStyle;
    RowListModel<FontEntry> *m_fonts;
};

// FontProvider in QML: the singleton the start-up provides (ProvidedInstance<FontProvider>::provide).
struct FontProviderForQml
{
    Q_GADGET
    QML_FOREIGN(FontProvider)
    QML_NAMED_ELEMENT(FontProvider)
    QML_SINGLETON
public:
    static FontProvider *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<FontProvider>::forQml(); }
};
