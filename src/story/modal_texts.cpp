/*
 * Holds the texts of the story screens and cuts them into the lines that get drawn. A screen
 * number is found by a linear search in a table built on first use; its text goes to modal_lines,
 * which splits it at the bars and hands the paragraphs to wrap_paragraph. Widths are counted in
 * code points, since the texts are Cyrillic and UTF-8 spends two bytes on such a letter. Names and
 * icons sit in tables of their own, so a new screen needs a text entry, a name at its enum
 * position and, if wanted, an icon row.
 */
#include "story/modal_texts.h"

#include <array>
#include <utility>

#include "ecs/error.h"

namespace {

// Indexed by the enum value, so the order must match Modal: FoundSkull is 3 and its name stands at
// index 3. AlwaysShown keeps a slot although it has no text, otherwise the four names after it
// would shift down by one.
constexpr std::array<const char*, 24> kNames = {
    "Welcome1",       "Welcome2",        "FoundFlower",     "FoundSkull",       "FoundStatue",    "FoundCompass",
    "FoundRope",      "UsedSkull",       "UsedStatue",      "HitByMonster",     "KilledMonster",  "GotoFirstLevel",
    "GotoSecondLevel", "GotoThirdLevel", "WaitForBrother",  "GotoFourthLevel",  "Won1",           "Won2",
    "Won3",           "AlwaysShown",     "RescuedByStatue", "KilledByPressure", "KilledBySpikes", "KilledByMonster",
};

// The text is a std::string because modal_text returns a reference to it instead of a copy.
struct Entry {
  Modal id;
  std::string text;
};

// The story, one entry per screen.
const std::vector<Entry>& texts() {
  // Built on the first call and not changed afterwards, so references into it last until the
  // program ends. Entries stand in rising id order, which modal_text_ids passes on without
  // sorting. The test helper story() tells screens apart by their first wrapped line, so two texts
  // must not open with the same one.
  static const std::vector<Entry> table = {
    {Modal::Welcome1,
     "        Игра на конкурс|"
     "         платформеров"},
    {Modal::Welcome2,
     "Ваш старший брат умер от лихорадки. Вчера его уже похоронили всей деревней.|"
     "Но сегодня День мёртвых, и вы верите, что должен быть способ вернуть его назад.|"
     "Ночью вы берёте статуэтку Владычицы мёртвых и идёте на кладбище, к его могиле."},
    {Modal::FoundFlower,
     "Бархатцы, цветы мёртвых. Кажется, этот цветок может заинтересовать кого-то из них.|"
     "|"
     "|"
     "Бросать - левой кнопкой мыши."},
    {Modal::FoundSkull,
     "Сахарный череп, прозрачный, как стекло. В нём скрыта древняя волшебная сила, способная вынести вас даже из самого безнадёжного места.|"
     "|"
     "|"
     "использование - F2."},
    {Modal::FoundStatue,
     "Статуэтка Владычицы мёртвых. Она лечит любые раны и может спасти вас от смерти.|"
     "|"
     "|"
     "использование - F1."},
    {Modal::FoundCompass,
     "Странная безделушка, покрытая загадочными письменами, чем-то похожая на компас. Вы берёте её в ладони, и стрелка оживает, указывая куда-то вдаль.|"
     "Похоже, вам туда."},
    {Modal::FoundRope,
     "Моток верёвки, чтобы перебираться через стены и рвы.|"
     "|"
     "|"
     "использование - правой кнопкой мыши."},
    {Modal::UsedSkull,
     "Череп рассыпается в ваших руках, и невидимая сила подхватывает вас и несёт сквозь само пространство."},
    {Modal::UsedStatue,
     "Вы взываете к Владычице мёртвых. Ваши раны затягиваются, и к вам постепенно возвращаются силы."},
    {Modal::HitByMonster,
     "Мертвец, разозлённый появлением чужака, хватает вас и со всей силы швыряет о каменную стену."},
    {Modal::KilledMonster,
     "Мертвец поднимает цветок и смотрит на него.|"
     " - Я помню... Когда-то я тоже был живым...|"
     "Он улыбается.|"
     "Кажется, теперь этот мертвец вам не опасен.|"
     "Он уходит."},
    {Modal::GotoFirstLevel,
     "Ночью на свежей могиле брата вы вдруг видите мерцающий призрачный портал.|"
     "|"
     "Но путь вам преграждает высокая фигура в цветах и черепах: Владычица мёртвых.|"
     " - Остановись, смертный. Твой брат принадлежит теперь мне. Никто не может вернуть мёртвых обратно.|"
     "|"
     "Вы не спорите. Вы просто ныряете у неё под рукой и изо всех сил бросаетесь в мерцающий портал.|"
     "Кажется, она даже и не пыталась вас удержать."},
    {Modal::GotoSecondLevel,
     "Вы спускаетесь всё глубже в мир мёртвых. Брат должен быть где-то неподалёку."},
    {Modal::GotoThirdLevel,
     "Вы видите своего брата. Он кажется совсем живым, но ваши руки проходят сквозь него, словно сквозь холодный туман.|"
     "Вы должны вернуть его в мир живых. Ведите его за собой к выходу и не отпускайте слишком далеко, иначе он снова потеряется в этом холодном мире."},
    {Modal::WaitForBrother,
     "Вы стоите у портала, но уйти не можете: брат остался слишком далеко. Без вас он навсегда заблудится в этом мире мёртвых."},
    {Modal::GotoFourthLevel,
     "Ещё немного, ещё чуть-чуть. Мир мёртвых уже почти позади."},
    {Modal::Won1,
     "Из последних сил вы добираетесь до двери, ведущей в мир живых. Вы толкаете её, и она открывается. Но за ней только темнота."},
    {Modal::Won2,
     "Вы просыпаетесь в своей постели, целый и невредимый. В руке вы держите статуэтку Владычицы мёртвых, она всё ещё тёплая. Неужели всё это был только сон?"},
    {Modal::Won3,
     "В комнату вбегает ваш брат - живой и здоровый.|"
     " - Ты очнулся! Мы так боялись, что лихорадка тебя не отпустит!|"
     "Вы молча смотрите на брата и не верите своим глазам.|"
     "Брат жив, а в лихорадке, оказывается, лежали вы.|"
     "Неужели ваше путешествие изменило прошлое?"},
    {Modal::RescuedByStatue,
     "В миг смерти вы чувствуете лёгкое прикосновение чьей-то руки, и жизнь возвращается к вам. Статуэтка в кармане рассыпается в прах. Вы осторожно поднимаетесь и продолжаете свой долгий путь по миру мёртвых."},
    {Modal::KilledByPressure,
     "Холодная каменная плита обрушивается на вас и прижимает к полу. От боли вы сразу теряете сознание.|"
     "|"
     "|"
     "Вы просыпаетесь в своей постели, целый и невредимый. В кулаке зажата статуэтка, холодная и тёмная. Неужели всё это был только сон?"},
    {Modal::KilledBySpikes,
     "Вы уже слишком слабы, чтобы спрыгнуть с острых шипов. Вскоре от невыносимой боли вы теряете сознание.|"
     "|"
     "|"
     "Вы просыпаетесь в своей постели, целый и невредимый. В кулаке зажата статуэтка, холодная и тёмная. Неужели всё это был только сон?"},
    {Modal::KilledByMonster,
     "Холодные пальцы мертвеца хватают вас. Вы пытаетесь вырваться, но силы скоро оставляют вас. Мертвец не бьёт, а тихо и бережно тянет вас куда-то, всё дальше и дальше, прочь из мира мёртвых, обратно в мир живых.|"
     "|"
     "|"
     "Вы просыпаетесь в своей постели, целый и невредимый. В кулаке зажата статуэтка, холодная и тёмная. Неужели всё это был только сон?"},
  };
  return table;
}

// Screens without a row here get no icon. The skull and the statuette have the same kind when
// found and when used. The array size has to grow with each new row.
constexpr std::array<std::pair<Modal, int32_t>, 7> kIcons = {{
    {Modal::FoundFlower, 2},
    {Modal::FoundSkull, 1},
    {Modal::FoundStatue, 0},
    {Modal::FoundCompass, 3},
    {Modal::FoundRope, 4},
    {Modal::UsedSkull, 1},
    {Modal::UsedStatue, 0},
}};

// Counted in code points: forty Cyrillic letters take 80 bytes and still fit on one line.
constexpr size_t kLineWidth = 40;

}  // namespace

std::string modal_name(int32_t id) {
  // The array is indexed unchecked, so the range is tested first; 24 or -1 falls through and gives
  // "24" or "-1".
  if (id >= 0 && id < static_cast<int32_t>(kNames.size())) return kNames[static_cast<size_t>(id)];
  return std::to_string(id);
}

const std::string& modal_text(int32_t id) {
  for (const auto& e : texts())
    if (static_cast<int32_t>(e.id) == id) return e.text;
  // Number 19 ends here too, as it has a name but no entry: the message reads "Missing hash key:
  // AlwaysShown". Number 24 has neither and gives "Missing hash key: 24".
  throw ECS::Error("Missing hash key: " + modal_name(id));
}

// Gives 0 to 18 and 20 to 23; 19 is only a boundary and has no text.
std::vector<int32_t> modal_text_ids() {
  std::vector<int32_t> ids;
  for (const auto& e : texts()) ids.push_back(static_cast<int32_t>(e.id));
  return ids;
}

// An empty optional means no icon. Kind 0 is a real one, the statuette's, so 0 could not serve as
// the sign for none.
std::optional<int32_t> modal_icon_kind(int32_t id) {
  for (const auto& [modal, kind] : kIcons)
    if (static_cast<int32_t>(modal) == id) return kind;
  return std::nullopt;
}

// UTF-8 continuation bytes have the form 10xxxxxx, so skipping them leaves one counted byte per
// character. "Брат" has 8 bytes: 4 lead bytes are counted and 4 continuation bytes are not.
size_t code_points(const std::string& text) {
  size_t n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::vector<std::string> wrap_paragraph(const std::string& paragraph) {
  // A short paragraph keeps its spaces as written, which preserves the indent of the Welcome1
  // title lines. An empty one comes back as a single empty line.
  if (code_points(paragraph) <= kLineWidth) return {paragraph};
  std::vector<std::string> lines;
  std::string line;
  // Stays equal to code_points(line), joining spaces included, so the line need not be recounted
  // for each word.
  size_t line_length = 0;
  size_t start = 0;
  for (;;) {
    // In UTF-8 a space byte cannot occur inside a longer character, so this byte search never cuts
    // a letter in two.
    const size_t space = paragraph.find(' ', start);
    const std::string word = paragraph.substr(start, space == std::string::npos ? std::string::npos : space - start);
    // In the 42-character second paragraph of KilledMonster the line has grown to 32 characters
    // when "живым...", 8 characters long, comes up. 32 + 8 is not below 40, since the space would
    // make it 41, so the word starts a second line.
    const size_t word_length = code_points(word);
    // The joining space is not counted, so a line ends at 40 characters.
    if (line_length + word_length < kLineWidth) {
      // An empty line takes the word without a space before it. A leading space yields an empty
      // first word, so a wrapped paragraph loses its indent here.
      if (line.empty()) {
        line = word;
        line_length = word_length;
      } else {
        line += ' ' + word;
        line_length += 1 + word_length;
      }
    } else {
      // A first word of 40 characters or more would leave an empty line here.
      if (!line.empty()) lines.push_back(line);
      line = word;
      line_length = word_length;
    }
    // Tested only after the word is placed, because the last word has no space behind it and would
    // otherwise be dropped.
    if (space == std::string::npos) break;
    start = space + 1;
  }
  // Lines are stored when the next word overflows them, so the last one is still waiting here. A
  // paragraph of more than 40 spaces and nothing else gives no line at all.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> modal_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    const std::string paragraph = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    // Bars in a row give empty paragraphs, and each becomes one empty line: the three in
    // FoundFlower put two empty lines before its last sentence.
    for (auto& l : wrap_paragraph(paragraph)) lines.push_back(std::move(l));
    if (bar == std::string::npos) break;
    // After a bar at the very end, start equals the length and substr gives an empty paragraph, so
    // such a text gets one more empty line.
    start = bar + 1;
  }
  return lines;
}
