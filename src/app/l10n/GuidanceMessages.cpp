// The interface strings of the interactive tour and the tutorial page that the shared table does not
// hold: the templates their counters are written with and the tour's language switch, each language
// named in itself. The tour's and the lessons' own texts live in the core table.

#include "l10n/MessageTables.h"

std::span<const AppMessages::Row> guidanceMessages()
{
    constexpr const char *english = AppMessages::englishByDesign;
    // key, English, Amharic
    static const AppMessages::Row table[] = {
        // "Step 3 of 12": the words "Step" and "of" come from tour_step and tour_of.
        {"tour_counter", "@step @number @of @total", english},
        {"tour_language_english", "English", english},
        {"tour_language_amharic", "አማርኛ", english},
        // The progress ring's percentage.
        {"guide_percent", "@percent%", english},
        // "5 / 23 steps completed": the words come from guide_steps_complete.
        {"guide_progress_count", "@done / @total @label", english},
        // A lesson's done steps, "2/4".
        {"guide_lesson_count", "@done/@total", english},
        // "7 topics": the word comes from guide_topics.
        {"guide_topic_count", "@count @label", english},
    };
    return table;
}
