// The per-task language_area: finding it from the current task, creating it,
// and filling it from the host's message catalog.
//
// The area is the module's only per-task state. It names the language it holds
// in loaded_language only while it holds that language's whole text: a load
// that fails after it began to write marks the area as holding none (-1), so
// the fallback language is really loaded afterwards.
#include "runtime/language_loader.h"

#include "contract/format_facts.h"
#include "field/field.h"
#include "runtime/host_access.h"

namespace kvzdt {
namespace {

constexpr int16_t no_language = -1;
constexpr uint8_t blank = 0x20;
constexpr uint8_t word_mark = '!';

// A block from task_allocator; a failure is reported to the host as fatal.
void* allocate_task_block(uint32_t size) {
  void* block = host_allocate(host_task_allocator(), size);
  if (block == nullptr) host_report_fatal(fatal_allocation, fatal_detail_task_allocator);
  return block;
}

// --- language_settings ----------------------------------------------------------

// Walks the nodes that block B's word at 16 starts: each node's entry leads
// through its words at 28, 60 and 56 to a candidate record; the first non-null
// candidate is the one. Null when the walk ends without one.
const language_settings* find_language_settings() {
  const task_block* main = host_main_task();
  if (main == nullptr || main->system_data == nullptr) return nullptr;
  const host_resources_block* resources = main->system_data->resources;
  if (resources == nullptr) return nullptr;
  for (const settings_walk_node* node = resources->settings_walk; node != nullptr;) {
    const settings_walk_entry* entry = node->entry;
    if (entry == nullptr) return nullptr;
    const settings_detail_block* detail = entry->detail;
    if (detail != nullptr && detail->inner != nullptr && detail->inner->settings != nullptr) {
      return detail->inner->settings;
    }
    node = entry->next_node;
  }
  return nullptr;
}

// The language the loader actually loads for a requested one: the host's
// highest language caps it, and a host without a language_settings record is
// taken to have only language 0.
int32_t effective_language(int32_t language) {
  const language_settings* settings = find_language_settings();
  const int32_t highest = settings != nullptr ? settings->highest_language : fallback_language;
  return language > highest ? fallback_language : language;
}

// --- Catalog messages -----------------------------------------------------------

struct message_text {
  const uint8_t* bytes = nullptr;
  int32_t length = 0;
};

// Fetches a message; the host's result is returned as it is. A text the host
// did not set (or set to null) reads as empty.
int32_t fetch_message(int32_t number, message_text* message) {
  const char* text = nullptr;
  int32_t length = 0;
  const int32_t result = host_get_message_text(number, &text, &length);
  message->bytes = reinterpret_cast<const uint8_t*>(text);
  message->length = (text != nullptr && length > 0) ? length : 0;
  return result;
}

// --- Width records --------------------------------------------------------------

// Reads blank-separated decimal numbers from a message text. A byte that is
// neither a blank nor a digit stops the reading for good: every later number
// is 0. Numbers are kept in 16 bits, as the records hold them.
class number_reader {
 public:
  explicit number_reader(const message_text& text)
      : next_(text.bytes), end_(text.bytes + text.length), digit_class_(host_char_class_table()) {}

  int16_t next() {
    while (next_ != end_ && *next_ == blank) ++next_;
    uint16_t number = 0;
    while (next_ != end_ && is_digit(*next_)) {
      number = static_cast<uint16_t>(number * 10u + static_cast<uint16_t>(*next_ - 0x30));
      ++next_;
    }
    return static_cast<int16_t>(number);
  }

  void read_into(int16_t* numbers, int32_t count) {
    for (int32_t i = 0; i < count; ++i) numbers[i] = next();
  }

 private:
  bool is_digit(uint8_t byte) const { return (digit_class_[byte] & char_class_digit) != 0; }

  const uint8_t* next_;
  const uint8_t* end_;
  const uint8_t* digit_class_;
};

int16_t doubled(int16_t number) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(number) * 2u));
}

// Record i from its message text; records 3 and 4 carry their break numbers
// after the eight numbers. Double width doubles the maximum and default widths
// of the records widths_double names, never the breaks.
void read_width_record(language_area* area, int32_t record, const message_text& text,
                       bool double_width) {
  number_reader reader(text);
  width_record& numbers = area->width_records[record];
  reader.read_into(numbers.number, record_number_count);
  if (double_width && widths_double(record)) {
    numbers.number[record_max_width] = doubled(numbers.number[record_max_width]);
    numbers.number[record_default_width] = doubled(numbers.number[record_default_width]);
  }
  if (record == format_afrdfwdx) reader.read_into(area->wdx_breaks, wdx_break_count);
  if (record == format_afrdfwkx) reader.read_into(area->wkx_breaks, wkx_break_count);
}

// --- Words ----------------------------------------------------------------------

// Every byte equal to `from` among the first `count` bytes becomes `to`.
void replace_byte(uint8_t* buffer, int32_t count, uint8_t to, uint8_t from) {
  for (int32_t i = 0; i < count; ++i) {
    if (buffer[i] == from) buffer[i] = to;
  }
}

void copy_message(const message_text& text, uint8_t* destination) {
  move_bytes(reinterpret_cast<const char*>(text.bytes), reinterpret_cast<char*>(destination),
             text.length);
}

// Word messages one to four: each is a zero byte (its first word's length byte
// to be) followed by its text; a message that would not leave room for the next
// one's zero byte is not copied. Returns the bytes used, or -1 when a fetch failed.
int32_t copy_blank_separated_words(int32_t language, language_area* area) {
  uint8_t* buffer = area->word_buffer;
  int32_t used = 0;
  for (int32_t message = 1; message < word_message_count; ++message) {
    buffer[used] = 0;
    message_text text;
    // Only a negative result is a failure here; a positive one counts as success.
    if (fetch_message(word_message(language, message), &text) < 0) return -1;
    if (text.length > word_buffer_size - 2 - used) continue;
    copy_message(text, buffer + used + 1);
    used += 1 + text.length;
  }
  return used;
}

// Word message five, copied at `used`: every '!' starts a word. The bytes after
// it are cleared, so that a language with fewer words than an earlier one shows
// empty words there instead of the earlier language's leftovers.
bool copy_marked_words(int32_t language, language_area* area, int32_t used) {
  message_text text;
  if (fetch_message(word_message(language, word_message_count), &text) != 0) {
    return false;
  }
  uint8_t* buffer = area->word_buffer;
  int32_t end = used;
  if (text.length <= word_buffer_size - 1 - used) {
    copy_message(text, buffer + used);
    replace_byte(buffer + used, text.length, 0, word_mark);
    end = used + text.length;
  }
  for (int32_t i = end; i < word_buffer_size; ++i) buffer[i] = 0;
  return true;
}

// Every zero byte in the buffer becomes the length byte of the word after it.
// The scan for a word's end never leaves the buffer; a word longer than 255
// bytes gets length 255 and the next word still starts after its whole run.
// Entries for which no byte is left in the buffer stay null (an empty word);
// words_complete says whether any did, and date_separator keeps the
// separator's first byte for a complete table.
void build_word_table(language_area* area) {
  uint8_t* buffer = area->word_buffer;
  int32_t start = 0;
  area->words_complete = word_count;
  for (int32_t word = 0; word < word_count; ++word) {
    if (start >= word_buffer_size) {
      area->word_table[word] = nullptr;
      area->words_complete = 0;
      continue;
    }
    int32_t end = start + 1;
    while (end < word_buffer_size && buffer[end] != 0) ++end;
    const int32_t length = end - start - 1;
    buffer[start] =
        static_cast<uint8_t>(length > longest_word_length ? longest_word_length : length);
    area->word_table[word] = buffer + start;
    start = end;
  }
  // Every entry up to the separator is set when the table is complete.
  const uint8_t* separator = area->word_table[word_date_separator];
  area->date_separator =
      area->words_complete != 0 && separator[0] > 0 ? separator[1] : separator_of_empty_word;
}

// Fills the area with the catalog text of language L; 0 when loaded or already
// loaded, 1 when a message could not be fetched.
int32_t load_language_text(int32_t language, language_area* area) {
  language = effective_language(language);
  if (language == area->loaded_language) return 0;

  const bool double_width = host_double_width();
  for (int32_t record = 0; record < width_record_count; ++record) {
    message_text text;
    if (fetch_message(record_message(language, record), &text) != 0) return 1;
    // From the first write on, the area holds no language until the load is
    // complete, and its words (and the separator's byte) are read the checked way.
    area->loaded_language = no_language;
    area->words_complete = 0;
    read_width_record(area, record, text, double_width);
  }

  const int32_t used = copy_blank_separated_words(language, area);
  if (used < 0) return 1;
  if (!copy_marked_words(language, area, used)) return 1;
  // In messages one to four each blank ends a word.
  replace_byte(area->word_buffer, used, 0, blank);
  build_word_table(area);

  area->loaded_language = static_cast<int16_t>(language);
  return 0;
}

}  // namespace

language_area* prepare_language_area() {
  language_anchor** cell = anchor_cell(current_task());
  if (cell == nullptr) return nullptr;
  if (*cell == nullptr) {
    void* anchor = allocate_task_block(language_anchor_request_size);
    if (anchor == nullptr) return nullptr;  // report_fatal returned
    *cell = static_cast<language_anchor*>(anchor);
  }
  language_area*& slot = (*cell)->slots[anchor_slot];
  if (slot == nullptr) {
    void* area = allocate_task_block(language_area_request_size);
    if (area == nullptr) return nullptr;  // report_fatal returned
    slot = static_cast<language_area*>(area);
    slot->loaded_language = no_language;
  }
  if (load_language_text(preferred_language, slot) != 0) {
    load_language_text(fallback_language, slot);
  }
  return slot;
}

}  // namespace kvzdt
