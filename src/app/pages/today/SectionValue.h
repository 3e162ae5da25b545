#pragma once
// One section of a page that loads on its own: loading, a result or a failure, tagged with the request
// that asked for it. Only the newest request settles the section; an older one that ends later is
// dropped. A new request leaves what is shown in place until showLoading says the answer is late, and
// a section showing its failure keeps showing it until an answer comes.

#include <QString>
#include <QtGlobal>
#include <optional>

enum class SectionStatus { Loading, Ready, Failed };

template<typename T>
class SectionValue
{
public:
    SectionStatus status() const { return m_status; }
    bool isReady() const { return m_status == SectionStatus::Ready; }
    bool isPending() const { return m_pending != 0; }
    // The last result (kept while a newer request runs).
    const std::optional<T> &value() const { return m_value; }
    const QString &error() const { return m_error; }

    // A new request; its number settles the section.
    quint64 begin()
    {
        m_pending = ++m_requests;
        return m_pending;
    }
    // The request is still unanswered: the section shows its loading state (not over a failure).
    bool showLoading(quint64 request)
    {
        if (request != m_pending || m_status == SectionStatus::Failed || m_status == SectionStatus::Loading)
            return false;
        m_status = SectionStatus::Loading;
        return true;
    }
    // False when a newer request owns the section.
    bool settle(quint64 request, T value)
    {
        if (request != m_pending)
            return false;
        m_pending = 0;
        m_value = std::move(value);
        m_error.clear();
        m_status = SectionStatus::Ready;
        return true;
    }
    bool fail(quint64 request, const QString &error)
    {
        if (request != m_pending)
            return false;
        m_pending = 0;
        m_error = error;
        m_status = SectionStatus::Failed;
        return true;
    }

private:
    SectionStatus m_status = SectionStatus::Loading;
    std::optional<T> m_value;
    QString m_error;
    quint64 m_requests = 0;
    quint64 m_pending = 0;
};
