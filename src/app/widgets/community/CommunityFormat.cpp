/*
 * Turns raw community values into what the cards display: localized labels, short numbers, badge
 * maps, image sources and texts cut to length. The functions keep no state of their own; labels
 * come from AppMessages and the current time from Clock. imageSource is the strictest of them,
 * since it checks a picture's encoding, type and claimed size before a view gets it. create must
 * have put the web picture provider on the engine before views load the sources named here.
 */
#include "widgets/community/CommunityFormat.h"

#include "l10n/AppMessages.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/WebPictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>
#include <QVariantMap>

namespace {
// A negative count means the text takes no count; 0 is a real count and is passed on.
QString communityText(const char *key, qint64 count = -1)
{
    if (count < 0)
        return AppMessages::instance().text(QString::fromLatin1(key));
    return AppMessages::instance().text(QString::fromLatin1(key), {{QStringLiteral("count"), QString::number(count)}});
}
} // namespace

QString CommunityFormat::timeSince(const QDateTime &createdAt, const QDateTime &now)
{
    // An invalid date counts as no time passed and so reads as just now, as does a date in the
    // future, whose difference is negative.
    const qint64 ms = createdAt.isValid() ? createdAt.msecsTo(now) : 0;
    const qint64 minutes = ms / 60000;
    if (minutes < 1)
        return communityText("community_age_now");
    if (minutes < 60)
        return communityText("community_age_minutes", minutes);
    // For 90 minutes, 5,400,000 ms / 3,600,000 gives 1 hour; 50 hours pass the 24-hour check and
    // give 180,000,000 / 86,400,000 = 2 days.
    const qint64 hours = ms / 3600000;
    if (hours < 24)
        return communityText("community_age_hours", hours);
    return communityText("community_age_days", ms / 86400000);
}

QString CommunityFormat::formatTime(const QDateTime &createdAt)
{
    return timeSince(createdAt, Clock::now());
}

QString CommunityFormat::formatCount(qint64 count)
{
    if (count < 1000)
        return QString::number(count);
    // 1500 becomes "1.5k". There is no larger unit, so a million reads "1000.0k".
    return QString::number(double(count) / 1000.0, 'f', 1) + QLatin1Char('k');
}

QVariantMap CommunityFormat::categoryBadge(const QString &category)
{
    const auto badge = [](const char *key, const char *icon, const char *tone) {
        return QVariantMap{{QStringLiteral("label"), communityText(key)},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("tone"), QString::fromLatin1(tone)}};
    };
    if (category == QLatin1String("announcement"))
        return badge("community_category_announcement", "campaign", "purple");
    if (category == QLatin1String("teaching"))
        return badge("community_category_teaching", "menu_book", "blue");
    if (category == QLatin1String("card"))
        return badge("community_category_card", "style", "teal");
    if (category == QLatin1String("prayer"))
        return badge("community_category_prayer", "volunteer_activism", "amber");
    // An unknown or empty category also ends here, so each post gets a badge.
    return badge("community_category_reflection", "format_quote", "grey");
}

QVariantMap CommunityFormat::roleBadge(const QString &role)
{
    if (role == QLatin1String("admin"))
        return {{QStringLiteral("label"), communityText("community_role_admin")}, {QStringLiteral("tone"), QStringLiteral("amber")}};
    if (role == QLatin1String("moderator"))
        return {{QStringLiteral("label"), communityText("community_role_moderator")}, {QStringLiteral("tone"), QStringLiteral("blue")}};
    // Any other role name is shown as a member.
    return {{QStringLiteral("label"), communityText("community_role_member")}, {QStringLiteral("tone"), QStringLiteral("teal")}};
}

CommunityFormat::FollowButton CommunityFormat::followButton(bool isFollowing, bool followsYou)
{
    if (isFollowing)
        return followsYou ? Friends : Following;
    return followsYou ? FollowBack : Follow;
}

QVariantMap CommunityFormat::followButtonOf(bool isFollowing, bool followsYou, bool inSheet)
{
    // The columns follow the order of the FollowButton enum, whose value is the index; reordering
    // one requires reordering the other.
    static const char *const labels[2][4] = {
        {"community_follow_friends", "community_follow_following", "community_follow_back", "community_follow"},
        {"community_sheet_follow_friends", "community_sheet_follow_following", "community_sheet_follow_back", "community_sheet_follow"}};
    const FollowButton kind = followButton(isFollowing, followsYou);
    return {{QStringLiteral("label"), communityText(labels[inSheet ? 1 : 0][kind])},
            {QStringLiteral("filled"), kind == FollowBack || kind == Follow},
            {QStringLiteral("icon"), kind == Friends ? QStringLiteral("people") : QString()}};
}

QString CommunityFormat::imageSource(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (trimmed.startsWith(QLatin1String("data:image"))) {
        // Without a comma lastIndexOf gives -1, so the whole text is kept; its colon is not a
        // Base64 character and the decoding below refuses it.
        const QString base64 = trimmed.mid(trimmed.lastIndexOf(QLatin1Char(',')) + 1).trimmed();
        // Length is checked before decoding, so an oversized text costs no decoding work.
        if (base64.isEmpty() || base64.size() > maxDataUriBase64)
            return QString();
        // Aborting matters: by default the decoder skips invalid characters and would accept
        // damaged text.
        const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return QString();
        const QByteArray &bytes = *decoded;
        const QByteArray format = WebPictures::formatOf(bytes);
        if (format.isEmpty())
            return QString();
        // The size its header claims: none, or more than the image reader would allocate, is refused
        // here rather than failing in the view.
        QByteArray header = bytes;
        QBuffer buffer(&header);
        buffer.open(QIODevice::ReadOnly);
        // Reads the size from the header without decoding the pixels.
        const QSize size = QImageReader(&buffer).size();
        const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
        // Four bytes per pixel are assumed, and a limit of 0 means none. With 256 MB, 8192 x 8192
        // needs exactly 268,435,456 bytes and passes; one more column is refused. The qint64 cast
        // keeps the product from overflowing int.
        if (size.isEmpty() || (limit > 0 && qint64(size.width()) * size.height() * 4 > limit))
            return QString();
        // The type is the one found in the bytes, not the one the URI declared.
        return QStringLiteral("data:image/%1;base64,").arg(QLatin1String(format)) + base64;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    return HttpClient::isSafeAddress(url) ? WebPictures::sourceFor(url) : QString();
}

CommunityFormat *CommunityFormat::create(QQmlEngine *engine, QJSEngine *)
{
    WebPictures::installOn(engine);
    return new CommunityFormat(nullptr);
}

QString CommunityFormat::pngSource(const QByteArray &png)
{
    return png.isEmpty() ? QString() : QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

int CommunityFormat::codePoints(const QString &text)
{
    int count = 0;
    // A surrogate pair advances two units but counts once; a lone surrogate counts as one.
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return count;
}

QString CommunityFormat::limitText(const QString &text, int maxCodePoints)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        // Checked at the start of a code point, so a cut never splits a pair: a letter, an emoji
        // and a letter limited to 2 stop at unit 3. Text that fits is returned whole, and a
        // negative limit cuts nothing.
        if (count == maxCodePoints)
            return text.left(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return text;
}
