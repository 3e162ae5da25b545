// The interface strings of the assistant chat: its client's failures, the chat page, the question
// history. The chat page chooses its texts by its own response language (AppMessages.lookup).

#include "l10n/MessageTables.h"

// Supplies the texts of the assistant's failures, chat page and history sheet as a view over one
// fixed table. A row that ends in englishByDesign shows its second column in both languages,
// whichever script that column holds: ai_thinking has Amharic there, so a page in English shows
// the Amharic line too. A row with a third text follows the language given to the lookup. The
// function itself takes no language and replaces nothing; picking a key and supplying the values
// for the @names is left to whoever looks the text up.
std::span<const AppMessages::Row> assistantMessages()
{
    // key, English, Amharic
    static const AppMessages::Row table[] = {
        // The assistant client's failures and retry hints.
        {"ai_error_invalid_answer", "The AI returned an invalid answer. Please try again.", AppMessages::englishByDesign},
        {"ai_error_not_authorized", "This app version is not authorized to use Ask AI.", AppMessages::englishByDesign},
        {"ai_error_rate_limited", "Ask AI has reached its temporary usage limit. Try again later.",
         AppMessages::englishByDesign},
        {"ai_error_status", "Ask AI could not complete the request (@status).", AppMessages::englishByDesign},
        {"ai_error_unavailable", "Ask AI is temporarily unavailable. Please try again.", AppMessages::englishByDesign},
        {"ai_error_timeout", "The AI is taking too long to respond. Please try again.", AppMessages::englishByDesign},
        {"ai_error_connection", "Unable to connect. Check your internet connection and try again.",
         AppMessages::englishByDesign},
        {"ai_error_other", "Something went wrong while contacting Ask AI. Please try again.",
         AppMessages::englishByDesign},
        {"ai_retry_seconds", "Try again in @seconds seconds.", AppMessages::englishByDesign},
        {"ai_retry_minute", "Try again in about @count minute.", AppMessages::englishByDesign},
        {"ai_retry_minutes", "Try again in about @count minutes.", AppMessages::englishByDesign},
        {"ai_retry_hour", "Try again in about @count hour.", AppMessages::englishByDesign},
        {"ai_retry_hours", "Try again in about @count hours.", AppMessages::englishByDesign},
        // The chat page (its texts follow the page's response language).
        {"ai_chat_title", "Explain", AppMessages::englishByDesign},
        {"ai_history_tooltip", "Bible Guide history", AppMessages::englishByDesign},
        {"ai_about_title", "About Bible Guide", AppMessages::englishByDesign},
        {"ai_clear_tooltip", "Clear conversation", AppMessages::englishByDesign},
        {"ai_language_amharic", "አማርኛ", AppMessages::englishByDesign},
        {"ai_language_english", "English", AppMessages::englishByDesign},
        {"ai_passages_included_one", "@count locally verified related passage included", AppMessages::englishByDesign},
        {"ai_passages_included", "@count locally verified related passages included", AppMessages::englishByDesign},
        {"ai_passages_view", "View", AppMessages::englishByDesign},
        {"ai_passages_hide", "Hide", AppMessages::englishByDesign},
        {"ai_input_hint", "Ask about this passage…", "ስለዚህ ጥቅስ ይጠይቁ…"},
        {"ai_choose_question", "Choose a question or write your own:", "ጥያቄ ይምረጡ ወይም የራስዎን ይጻፉ፦"},
        {"ai_add_question_button", "Add", "ጥያቄ አክል"},
        {"ai_my_questions", "My questions", "የእኔ ጥያቄዎች"},
        {"ai_remove_question", "Remove", "አስወግድ"},
        {"ai_suggested_meaning", "What does this passage mean?", "ይህ ጥቅስ ምን ማለት ነው?"},
        {"ai_suggested_context", "What is the historical context of this passage?", "የዚህ ጥቅስ ታሪካዊ አውድ ምንድን ነው?"},
        {"ai_suggested_apply", "How can I apply this in my daily life?", "በዕለት ተዕለት ሕይወቴ እንዴት ልተገብረው?"},
        {"ai_suggested_related", "Which other passages relate to this subject?", "ከዚህ ርዕስ ጋር የሚዛመዱ ጥቅሶች የትኞቹ ናቸው?"},
        {"ai_suggested_author", "Who wrote this, and why?", "ይህን ማን ጻፈው፣ ለምንስ?"},
        {"ai_notice_short",
         "AI can make mistakes. Verify important interpretations with Scripture. Questions are sent to our AI provider; "
         "history is saved only on this device.",
         AppMessages::englishByDesign},
        {"ai_thinking", "በማሰብ ላይ…", AppMessages::englishByDesign},
        {"ai_copy", "Copy", AppMessages::englishByDesign},
        {"ai_regenerate", "Regenerate", AppMessages::englishByDesign},
        {"ai_retry", "Retry", AppMessages::englishByDesign},
        {"ai_answer_copied", "Answer copied", AppMessages::englishByDesign},
        {"ai_question_already_added", "This question has already been added.", "ይህ ጥያቄ አስቀድሞ ተጨምሯል።"},
        {"ai_question_limit", "You can save up to 20 questions.", "እስከ 20 ጥያቄዎች ማስቀመጥ ይችላሉ።"},
        {"ai_add_question_title", "Add your question", "የራስዎን ጥያቄ ያክሉ"},
        {"ai_add_question_hint", "Write a question to reuse later…", "በኋላ ለመጠቀም ጥያቄ ይጻፉ…"},
        {"ai_add_question_cancel", "Cancel", "ይቅር"},
        {"ai_add_question_add", "Add", "አክል"},
        {"ai_about_text",
         "AI answers can contain mistakes. Check important interpretations against Scripture and trusted teachers. "
         "Your selected passage, question, and recent chat are sent securely to our AI provider to create the answer. "
         "Successful questions and answers are saved only on this device and can be deleted from AI History.",
         AppMessages::englishByDesign},
        {"ai_about_ok", "OK", AppMessages::englishByDesign},
        // The question history sheet.
        {"ai_history_title", "Bible Guide History", AppMessages::englishByDesign},
        {"ai_history_clear_all", "Clear all", AppMessages::englishByDesign},
        {"ai_history_saved_locally", "Saved only on this device · newest 50", AppMessages::englishByDesign},
        {"ai_history_empty_title", "No Bible Guide history yet", AppMessages::englishByDesign},
        {"ai_history_empty_text", "Successful questions and answers will appear here.", AppMessages::englishByDesign},
        {"ai_history_options", "History options", AppMessages::englishByDesign},
        {"ai_history_delete", "Delete", AppMessages::englishByDesign},
        {"ai_history_saved_answer", "Saved AI answer", AppMessages::englishByDesign},
        {"ai_history_question", "Question", AppMessages::englishByDesign},
        {"ai_history_answer", "Answer", AppMessages::englishByDesign},
        {"ai_history_copied", "Question and answer copied", AppMessages::englishByDesign},
        {"ai_history_copy_text", "@reference\n\nQuestion: @question\n\nAnswer: @answer", AppMessages::englishByDesign},
        {"ai_history_clear_title", "Clear AI history?", AppMessages::englishByDesign},
        {"ai_history_clear_text",
         "All saved AI questions and answers will be removed from this device. This cannot be undone.", AppMessages::englishByDesign},
        {"ai_history_cancel", "Cancel", AppMessages::englishByDesign},
    };
    // The table is static because the span holds just a pointer and a length: a plain local array
    // would be gone after the return. Wait texts come in pairs since the table does not derive the
    // form from the number: { count: 1 } with ai_retry_minute gives "Try again in about 1
    // minute.", { count: 5 } with ai_retry_minutes gives "Try again in about 5 minutes.". Seconds
    // have a single row, whose parameter is @seconds, not @count. The 20 in ai_question_limit
    // (both columns) and the 50 in ai_history_saved_locally are plain words, so they must be
    // edited here if those limits change.
    return table;
}
