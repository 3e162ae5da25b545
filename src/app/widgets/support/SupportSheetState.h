#pragma once
// The support sheet's state: which sections the build's support settings fill, the payment cards'
// masking, and the actions (copy a value, open a link, rate, share, feedback by e-mail, the Telegram
// bot). Failures to open a link or the mail program, and a copy, are said for 2 s at the bottom.

#include "config/SupportConfig.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class SupportSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasLocal READ hasLocal CONSTANT)
    Q_PROPERTY(bool hasTelebirr READ hasTelebirr CONSTANT)
    Q_PROPERTY(bool hasCbe READ hasCbe CONSTANT)
    Q_PROPERTY(bool hasInternational READ hasInternational CONSTANT)
    Q_PROPERTY(bool hasBuyMeACoffee READ hasBuyMeACoffee CONSTANT)
    Q_PROPERTY(bool hasPaypal READ hasPaypal CONSTANT)
    Q_PROPERTY(QString telebirrNumber READ telebirrNumber CONSTANT)
    Q_PROPERTY(QString bankAccountNumber READ bankAccountNumber CONSTANT)
    Q_PROPERTY(QString accountHolderName READ accountHolderName CONSTANT)
    Q_PROPERTY(bool hasTelegram READ hasTelegram CONSTANT)
    // "Rate" and "Feedback" are left out without a store address or a support e-mail address.
    Q_PROPERTY(bool hasStore READ hasStore CONSTANT)
    Q_PROPERTY(bool hasSupportEmail READ hasSupportEmail CONSTANT)
    Q_PROPERTY(QString telegramSubtitle READ telegramSubtitle CONSTANT)

public:
    static constexpr int messageMs = 2000;

    explicit SupportSheetState(QObject *parent = nullptr);

    bool hasLocal() const { return m_config.hasLocal(); }
    bool hasTelebirr() const { return m_config.hasTelebirr(); }
    bool hasCbe() const { return m_config.hasCbe(); }
    bool hasInternational() const { return m_config.hasInternational(); }
    bool hasBuyMeACoffee() const { return m_config.hasBuyMeACoffee(); }
    bool hasPaypal() const { return m_config.hasPaypal(); }
    QString telebirrNumber() const { return m_config.telebirrNumber; }
    QString bankAccountNumber() const { return m_config.bankAccountNumber; }
    QString accountHolderName() const { return m_config.accountHolderName.trimmed(); }
    bool hasTelegram() const { return !m_config.telegramBot.isEmpty(); }
    bool hasStore() const { return !m_config.storeUrl().trimmed().isEmpty(); }
    bool hasSupportEmail() const { return !m_config.supportEmail.trimmed().isEmpty(); }
    QString telegramSubtitle() const;

    // "••••" for 4 characters or fewer; else a "•" for each character but the last four.
    Q_INVOKABLE static QString masked(const QString &value);
    // The full value to the clipboard, and "<title> copied ✓".
    Q_INVOKABLE void copy(const QString &value, const QString &title);
    Q_INVOKABLE void openBuyMeACoffee() { launch(m_config.buyMeACoffeeUrl); }
    Q_INVOKABLE void openPaypal() { launch(m_config.paypalUrl); }
    Q_INVOKABLE void rate() { launch(m_config.storeUrl()); }
    Q_INVOKABLE void share();
    Q_INVOKABLE void feedback();
    Q_INVOKABLE void openTelegram();

    static QUrl telegramUrl(const QString &bot);
    static QUrl feedbackUrl(const QString &email);

private:
    // Opens the address outside; nothing when it does not parse, a message when nothing took it.
    void launch(const QString &address);
    void open(const QUrl &url);
    static void say(const char *key, const QList<std::pair<QString, QString>> &params = {});

    SupportConfig m_config;
};
