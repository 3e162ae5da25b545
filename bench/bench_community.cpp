// The community feed on 2,000 loaded posts: the visible posts filtered by a search and sorted for
// "For You" from scratch, and a like (the post list's row-level update and the sort-filter list moving
// that one row). Each figure is printed with a ratio ("x_baseline") to copying the 2,000 posts, measured
// in the same run; "ms" is the time of one call, to hold against a frame (16 ms).

#include "BenchSupport.h"
#include "pages/community/CommunityPostFilter.h"
#include "providers/CommunityListModels.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"

namespace {
using namespace benchsupport;

// The posts depend on the index alone, so every run measures the same 2,000 rows: ids are unique,
// times rise by 97 seconds a post, and 50 authors repeat.
QList<CommunityPost> benchPosts()
{
    QList<CommunityPost> posts;
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 0; i < 2000; ++i) {
        CommunityPost post;
        post.id = QString::number(100000 + i);
        post.authorId = QString::number(i % 50);
        post.authorName = QStringLiteral("Reader %1").arg(i % 50);
        // Every content holds the word "grace", which BM_FilterAndSort searches for, so a match on
        // content drops no post before the sort.
        post.content = QStringLiteral("A reflection on grace and patience, number %1").arg(i);
        if (i % 3 == 0) {
            post.verseRef = QStringLiteral("John 3:%1").arg(i % 36 + 1);
            post.verseText = QStringLiteral("For God so loved the world");
        }
        post.category = i % 4 == 0 ? QStringLiteral("prayer") : QStringLiteral("general");
        post.createdAt = start.addSecs(i * 97);
        post.commentsCount = i % 7;
        post.reactions = {{QStringLiteral("love"), i % 11}};
        // Kept equal to the "love" count above; change both together.
        post.likesCount = i % 11;
        posts.append(post);
    }
    return posts;
}

// Gives the median of 25 timed copies, the element at index 12 once nth_element has placed it, so
// a few slow copies do not shift the ratio.
double copyNanoseconds(const QList<CommunityPost> &posts)
{
    std::vector<double> times;
    for (int i = 0; i < 25; ++i)
        times.push_back(nanosecondsPerCall([&] {
            // Built from iterators so that each post is copied; copying the QList itself would
            // only share its data and make the baseline almost nothing.
            QList<CommunityPost> copy(posts.cbegin(), posts.cend());
            benchmark::DoNotOptimize(copy.data());
        }, 1));
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Takes both times in nanoseconds and must run after the loop, when the iteration count is final.
// For example, 30e6 over 10 iterations against a baseline of 1.5e6 gives ms 3 and x_baseline 2.
void report(benchmark::State &state, double elapsed, double baseline)
{
    const double perCall = elapsed / double(state.iterations());
    state.counters["x_baseline"] = perCall / baseline;
    state.counters["ms"] = perCall / 1e6;
    state.counters["baseline_ms"] = baseline / 1e6;
}

void BM_FilterAndSort(benchmark::State &state)
{
    const QList<CommunityPost> posts = benchPosts();
    const double baseline = copyNanoseconds(posts);
    std::unique_ptr<RowListModel<CommunityPost>> model(newCommunityPostModel(nullptr));
    model->setRows(posts);
    double elapsed = 0;
    for (auto _ : state) {
        elapsed += nanosecondsPerCall([&] {
            // A new filter for each call, so no earlier result is reused; its construction and
            // destruction are part of the time.
            CommunityPostFilter filter;
            filter.setPosts(model.get());
            filter.setOrder(CommunityPostFilter::Engagement);
            filter.setQuery(QStringLiteral("grace"));
            benchmark::DoNotOptimize(filter.rowCount());
        }, 1);
    }
    report(state, elapsed, baseline);
}
BENCHMARK(BM_FilterAndSort)->Unit(benchmark::kMicrosecond);

void BM_OneLike(benchmark::State &state)
{
    QList<CommunityPost> posts = benchPosts();
    const double baseline = copyNanoseconds(posts);
    std::unique_ptr<RowListModel<CommunityPost>> model(newCommunityPostModel(nullptr));
    model->setRows(posts);
    // Declared after the model, so it is destroyed first and never outlives the rows it reads.
    CommunityPostFilter filter;
    filter.setPosts(model.get());
    filter.setOrder(CommunityPostFilter::Engagement);
    double elapsed = 0;
    int row = 0;
    for (auto _ : state) {
        // 37 shares no factor with 2,000, so the likes jump about the list and reach every row
        // before one repeats: 37, 74, up to 1998, then 35.
        row = (row + 37) % int(posts.size());
        // Changed outside the timed call, so the counters leave out this edit and any detaching of
        // the list; the benchmark's own time column includes them.
        posts[row] = CommunityFeed::postAfterReaction(posts[row], QStringLiteral("love"));
        elapsed += nanosecondsPerCall([&] { model->setRows(posts); }, 1);
    }
    report(state, elapsed, baseline);
}
BENCHMARK(BM_OneLike)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
