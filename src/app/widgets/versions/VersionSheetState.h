#pragma once
// The state of the two version sheets while one is shown: search text, language, readiness, update
// answers and the progress of downloads, turned into the rows of the list (section headers and
// versions) and the language chips. Nothing of it is stored; a download belongs to DownloadService
// and goes on when the sheet closes.
//
// VersionSelectorSheetState is the reader's sheet: a tap switches the reader itself, a downloading row
// can be cancelled, a downloaded row can be managed (re-download, delete), and only the download
// started last is followed live. VersionSelectionSheetState hands the chosen id to its caller, leaves
// the other pane's version out, and follows every download it started.
//
// An update or re-download replaces the file only once the new copy is complete; the old copy stays
// readable until then. The versions on screen (the reader's and, in split view, the second pane's)
// are never updated, re-downloaded or deleted.

#include "l10n/AppMessages.h"
#include "models/BibleVersion.h"
#include "utils/RowListModel.h"
#include "widgets/common/ChipListModel.h"

#include <QColor>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <optional>

class MainProvider;
class PageController;

// One row of a version sheet: a section header or a version.
struct VersionSheetRow
{
    bool header = false;
    QString id;          // the version id; the section label for a header
    QString name;        // the section label for a header
    QString description;
    QString languageBadge;
    int count = 0;       // rows in the section (headers)
    bool selected = false;
    bool ready = false;
    bool updatable = false;
    bool downloading = false;
    double progress = -1; // while downloading: the fraction, or -1 while the size is unknown
    QString progressText;
    QString trailing;     // "update", "check", "chevron", "cancel", "spinner" or "get"
    QString coverLabel;
    QColor coverColor;
    QString coverImage;

    QString key() const { return (header ? QStringLiteral("h/") : QStringLiteral("v/")) + id; }
    friend bool operator==(const VersionSheetRow &, const VersionSheetRow &) = default;
};

class VersionSheetRowModel : public RowListModel<VersionSheetRow>
{
public:
    explicit VersionSheetRowModel(QObject *parent = nullptr);
};

class VersionSheetState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_MOC_INCLUDE("providers/MainProvider.h")
    Q_PROPERTY(MainProvider *mainProvider READ mainProvider WRITE setMainProvider NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(bool checking READ isChecking NOTIFY changed)
    Q_PROPERTY(bool showsNoVersions READ showsNoVersions NOTIFY changed)
    Q_PROPERTY(CountedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(CountedListModel *chips READ chips CONSTANT)

public:
    ~VersionSheetState() override;

    MainProvider *mainProvider() const { return m_mainProvider; }
    void setMainProvider(MainProvider *provider);
    QString query() const { return m_query; }
    // Trims the text.
    void setQuery(const QString &text);
    QString language() const { return m_language; }
    // A code, or empty for all languages.
    void setLanguage(const QString &code);
    bool isChecking() const { return m_checking; }
    bool showsNoVersions() const { return !m_checking && m_visibleCount == 0; }
    VersionSheetRowModel *rows() { return &m_rows; }
    ChipListModel *chips() { return &m_chips; }

    // The sheet is shown: early readiness marks, then the readiness test and the update checks in the
    // background. Called once, when the sheet opens.
    Q_INVOKABLE void open();
    // The sheet went away: nothing changes on it any more.
    Q_INVOKABLE void close();
    bool isShown() const { return m_shown; }

    // The row's tap: false when the row does not react (not ready, or downloading).
    Q_INVOKABLE bool choose(const QString &id);
    // "Get": starts or joins the download of the version's file.
    Q_INVOKABLE void download(const QString &id);
    // "Update": refused for a version on screen; otherwise the newer copy replaces the file once it
    // is complete.
    Q_INVOKABLE void update(const QString &id);

    // Whether a version is on screen now (the reader's version, the second pane's in split view, or
    // the row shown as selected): such a version is not updated, re-downloaded or deleted.
    Q_INVOKABLE bool isProtected(const QString &id) const;

    bool isReady(const QString &id) const { return m_ready.value(id); }
    bool hasUpdate(const QString &id) const { return m_hasUpdate.value(id); }
    std::optional<double> progress(const QString &id) const { return m_progress.value(id); }

    static constexpr int snackBarDurationMs = 4000;

signals:
    void changed();
    // The reader's sheet switched and closes; the callback sheet hands on the id.
    void closeRequested();
    void chosen(const QString &id);

protected:
    explicit VersionSheetState(QObject *parent = nullptr);

    // What differs between the two sheets.
    virtual QString selectedId() const = 0;
    virtual QString excludedId() const { return {}; }
    virtual bool lowerCasesLanguageCode() const = 0;
    virtual bool offersCancel() const = 0;
    virtual bool followsOnlyLastDownload() const = 0;
    virtual QString failureText(const QString &name) const = 0;
    virtual void onChosen(const QString &id) = 0;

    std::optional<BibleVersion> versionById(const QString &id) const;
    // Runs or joins the download; a replacing one keeps the old copy until the new one is in.
    QCoro::Task<> runDownload(QString id, bool replacing);
    void refresh();

    QPointer<MainProvider> m_mainProvider;
    QHash<QString, bool> m_ready;
    QHash<QString, bool> m_hasUpdate;
    QHash<QString, std::optional<double>> m_progress;

private:
    QCoro::Task<> checkReady();
    void follow(const QString &id, const QString &fileName);

    QString m_query;
    QString m_language;
    bool m_checking = true;
    bool m_opened = false;
    bool m_shown = false;
    int m_visibleCount = 0;
    VersionSheetRowModel m_rows;
    ChipListModel m_chips;
    QMetaObject::Connection m_lastSubscription;
    QHash<QString, QMetaObject::Connection> m_subscriptions;
};

// The reader's own sheet ("Select Bible Version").
class VersionSelectorSheetState : public VersionSheetState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *pageController READ pageController WRITE setPageController NOTIFY changed)
public:
    explicit VersionSelectorSheetState(QObject *parent = nullptr) : VersionSheetState(parent) {}

    // The reader page's PageController.
    QObject *pageController() const { return m_pageController; }
    void setPageController(QObject *controller);

    // The close button of a downloading row.
    Q_INVOKABLE void cancel(const QString &id);
    // Whether a long press opens the manage sheet: ready, not downloading, not the built-in version.
    Q_INVOKABLE bool canManage(const QString &id) const;
    // The manage sheet's entries.
    Q_INVOKABLE void redownload(const QString &id);
    Q_INVOKABLE void remove(const QString &id);

    static QString protectedManageNote()
    {
        return AppMessages::instance().text(QStringLiteral("version_manage_selected_note"));
    }

protected:
    QString selectedId() const override;
    bool lowerCasesLanguageCode() const override { return false; }
    bool offersCancel() const override { return true; }
    bool followsOnlyLastDownload() const override { return true; }
    QString failureText(const QString &name) const override;
    void onChosen(const QString &id) override;

private:
    QPointer<QObject> m_pageController;
};

// The sheet that hands the chosen version to its caller.
class VersionSelectionSheetState : public VersionSheetState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedVersionId READ selectedVersionId WRITE setSelectedVersionId NOTIFY changed)
    Q_PROPERTY(QString otherVersionId READ otherVersionId WRITE setOtherVersionId NOTIFY changed)
public:
    explicit VersionSelectionSheetState(QObject *parent = nullptr) : VersionSheetState(parent) {}

    QString selectedVersionId() const { return m_selectedVersionId; }
    void setSelectedVersionId(const QString &id);
    QString otherVersionId() const { return m_otherVersionId; }
    void setOtherVersionId(const QString &id);

protected:
    QString selectedId() const override { return m_selectedVersionId; }
    QString excludedId() const override { return m_otherVersionId; }
    bool lowerCasesLanguageCode() const override { return true; }
    bool offersCancel() const override { return false; }
    bool followsOnlyLastDownload() const override { return false; }
    QString failureText(const QString &name) const override;
    void onChosen(const QString &id) override { emit chosen(id); }

private:
    QString m_selectedVersionId;
    QString m_otherVersionId;
};
