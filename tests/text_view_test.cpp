/*
 * Checks how TextView puts a console screen into words: its lines, the answers given, the line
 * being typed, the dog's picture and the choices on offer. The first table drives a real Console
 * over a fake front end; at each present the Listener asks its TextView what changed and logs it
 * as tagged strings, and the whole log is compared in order. The second table runs the game's own
 * screen functions on scripted keys until the keys run out, then reads the choices off the console
 * as it was left. The last two tests call the line reader and the dog's description directly.
 */
#include "console/text_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/portrait.h"
#include "core/game.h"
#include "core/screens.h"
#include "pet/file_system.h"
#include "tests/activities_util.h"
#include "tests/fake_frontend.h"

namespace woof {

// A choice as a failure shows it.
void PrintTo(const Choice& c, std::ostream* os) { *os << c.key << ' ' << c.label; }

namespace {

// Takes a look at every moment the console shows its screen, as the page
// and the line mode do, and writes down what a listener would hear:
// "= line" for a new screen's lines, "+ line" for a changed one, "? prompt"
// for a question, "> text" for what was typed since (with "<N" for N
// characters taken back), "! text" for the whole answer once Enter ends it,
// "@ choice" for what a single key chose.
class Listener : public test::FakeFrontend {
 public:
  void present(const Console& c) override {
    FakeFrontend::present(c);
    // The console may present a screen that has nothing new to tell; returning here keeps such
    // moments out of the log, so a repeated line there is a real failure.
    if (!view.stale(c)) return;
    // Called once for each stale present: the result is the difference since the previous call, so
    // everything below reads this one copy.
    const TextUpdate u = view.update(c);
    // The changed lines are the screen's lines so marked.
    std::vector<std::string> marked;
    // The flags in changed run parallel to screen; at() turns a flag list that is too short into
    // an exception instead of a read past its end.
    for (std::size_t i = 0; i < u.screen.size(); ++i)
      if (u.changed.at(i)) marked.push_back(u.screen[i]);
    EXPECT_EQ(marked, u.lines);
    // Answers are logged before lines because one update can hold both a key's choice and the text
    // printed in reply: "@ Food" has to come before "+ Hunger reduced".
    if (u.answered) heard.push_back("@ " + *u.answered);
    if (u.ended) heard.push_back("! " + u.ended->text);
    // The fresh flag covers the whole update, so one update never mixes "=" and "+" lines.
    for (const std::string& line : u.lines) heard.push_back((u.fresh ? "= " : "+ ") + line);
    // The prompt is logged when the question begins, then what was taken back, then what was
    // added, so replaying the entries in order rebuilds the typed line.
    if (u.typing) {
      if (u.typing->began) heard.push_back("? " + u.typing->prompt);
      if (u.typing->removed > 0) heard.push_back("<" + std::to_string(u.typing->removed));
      if (!u.typing->added.empty()) heard.push_back("> " + u.typing->added);
    }
  }
  // Remembers what was already told from one present to the next, so each case needs a Listener of
  // its own.
  TextView view;
  std::vector<std::string> heard;
};

// One scripted session: play prints to the console and schedules keys on the listener, and heard
// is the complete log expected, in order.
struct Case {
  const char* name;
  std::function<void(Console&, Listener&)> play;
  std::vector<std::string> heard;
};

// A key pressed `ms` milliseconds into the run, so the console shows the
// screen between presses.
void pressAt(Listener& l, char key, double at_ms) {
  l.press(static_cast<uint8_t>(key), test::ms(at_ms));
}

void waitKey(Console& c) {
  // Nothing but a key or an exception ends this loop, so each caller schedules its key with
  // pressAt first.
  while (c.pollKey().empty()) {}
}

// The dog's screen as the main loop draws it, for a Labrador of `coat` and `eyes`.
void dogScreen(Console& c, Game& g) {
  c.clearScreen();
  showStatus(g);
  // The pause gives the console a moment to show the finished screen. The clear and the redraw
  // come before it, so a second call is heard as changed lines and not as a new screen.
  c.pause(1);
}

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"text screen: a menu, then a message below it; decoration and spare spaces go",
       [](Console& c, Listener& l) {
         c.setTextScreen(40, 25);
         // A row of nothing but stars gives no line at all, while the next row loses its outer
         // stars and keeps the "+" inside.
         c.printText("**********", Form::LineBreak);
         c.printText("* Woofingtale + *", Form::LineBreak);
         c.printText("   (1)Food    (2)Vet", Form::LineBreak);
         c.printText("AutoSave\xB8 to be on", Form::LineBreak);
         pressAt(l, '1', 100);
         waitKey(c);
         c.printText("Hunger reduced", Form::LineBreak);
         c.pause(2);
         c.setTextScreen(80, 25);
         c.printText("Goodbye...", Form::LineBreak);
         c.pause(1);
       },
       {"= Woofingtale +", "= (1)Food (2)Vet", "= AutoSave to be on", "@ Food", "+ Hunger reduced",
        "= Goodbye..."}},
      {"graphics screen with text: the text that scrolls the screen is the only news",
       [](Console& c, Listener&) {
         c.setGraphicsScreen();
         c.printText("Picture:", Form::LineBreak);
         c.moveCursor(23, 1);
         c.printText("Y/N", Form::LineBreak);
         c.pause(1);
         c.moveCursor(24, 1);
         // The text is 42 characters on a 40-column screen: the first 39 and a space fill one row
         // and "so" goes to the next. "Y/N" is moved by the scrolling but not said again.
         c.printText("Unfornatly your dog has had no children so", Form::LineBreak);
         c.pause(1);
       },
       // A row is a line: the one text printed over two rows is two.
       {"= Picture:", "= Y/N", "+ Unfornatly your dog has had no children", "+ so"}},
      {"the dog's screen: the dog in words, menu and gauges; a day later only the gauges",
       [](Console& c, Listener&) {
         NativeFileSystem files;
         Game g(c, files);
         g.breed = "Labrador";
         g.Player.hair = 6;
         g.Player.eyes = 3;
         g.Player.money = 500;
         g.Player.health = 100;
         g.Player.autosave = 0;
         // The wizard's last screen has the same picture: the dog's screen is new.
         c.setGraphicsScreen();
         c.printText("So you want a Male", Form::LineBreak);
         drawDog(c, g.Player.hair, g.Player.eyes, g.breed);
         c.pause(1);
         dogScreen(c, g);
         g.Player.age = 1;
         g.Player.hunger = 5;
         // Rows are said whole: the new age brings the unchanged money with it, and the new hunger
         // the unchanged happiness. The other gauge rows stay silent.
         dogScreen(c, g);
         dogScreen(c, g);  // nothing changed: nothing said
       },
       {"= A Labrador with a brown coat and light blue eyes", "= So you want a Male",
        "= A Labrador with a brown coat and light blue eyes", "= (1)Food (2)Vet (3)Games (4)Shop", "= (5)Work (6)Toilet (7)Quit (8)Save",
        "= Money: $ 500 Age(in days): 0", "= Happiness: 0% Hunger: 0%",
        "= Health: 100% Loniness: 0%", "= Bladder: 0% Bordness: 0%",
        "+ Money: $ 500 Age(in days): 1", "+ Happiness: 0% Hunger: 5%"}},
      {"a message cut short by a key is still heard, and the key makes the next choice",
       [](Console& c, Listener& l) {
         c.setTextScreen(40, 25);
         c.printText("(1)Dog food (2)Bones", Form::LineBreak);
         pressAt(l, '2', 10);
         waitKey(c);
         c.printText("Hunger reduced by 10% Happiness up 10%", Form::LineBreak);
         // Falls inside the two-second pause and cuts it short. Nothing in this case reads the 7
         // afterwards, so no "@" entry follows for it.
         pressAt(l, '7', 500);
         c.pause(2);
         c.setGraphicsScreen();
         c.printText("Money", Form::LineBreak);
         c.pause(1);
       },
       {"= (1)Dog food (2)Bones", "@ Bones", "+ Hunger reduced by 10% Happiness up 10%", "= Money"}},
      {"a question answered by one key: the choice is said, though no screen shows it",
       [](Console& c, Listener& l) {
         c.setTextScreen(80, 50);
         c.printText("Is it a male or female (M/F)", Form::LineBreak);
         pressAt(l, 'm', 100);
         waitKey(c);
         // Taken after the key was read, to show that the pause draws nothing: the choice has to
         // be told without any change of picture to announce it.
         const uint64_t version = c.version();
         c.pause(1);
         EXPECT_EQ(c.version(), version) << "the picture changed";
         c.printText("Do you want AutoSave to be on(Y/N).", Form::LineBreak);
         // The pause above runs from about 100 ms to 1100 ms, so a press at 1500 waits for its own
         // question instead of cutting that pause.
         pressAt(l, 'y', 1500);
         waitKey(c);
         c.pause(1);
       },
       {"= Is it a male or female (M/F)", "@ M", "+ Do you want AutoSave to be on(Y/N).", "@ Y"}},
      {"a typed line with Backspace: the prompt once, each key's change, then the answer",
       [](Console& c, Listener& l) {
         c.setTextScreen(80, 50);
         c.printText("Finally, what will you name you dog", Form::LineBreak);
         const char* keys = "Rexx\bo\r";
         // Seven keys, at 100 to 700 ms, far enough apart that each is shown and heard by itself;
         // the Backspace is the "<1" between the second x and the o.
         for (int i = 0; keys[i] != 0; ++i) pressAt(l, keys[i], 100.0 * (i + 1));
         EXPECT_EQ(c.readLine("Name(and then press enter):"), "Rexo");
         c.printText("Is it a male or female (M/F)", Form::LineBreak);
         pressAt(l, 'x', 1000);
         pressAt(l, '\r', 1100);
         // With a mask the listener gets the mask too: the x typed here is heard as "*", both
         // while typing and in the final answer.
         c.readLine("Password:", '*');
         c.pause(1);
       },
       {"= Finally, what will you name you dog", "? Name(and then press enter):", "> R", "> e",
        "> x", "> x", "<1", "> o", "! Rexo", "+ Is it a male or female (M/F)", "? Password:",
        "> *", "! *"}},
      {"a line typed all at once is one changed line; one asked again is a new question",
       [](Console& c, Listener& l) {
         c.setTextScreen(80, 25);
         c.printText("Load", Form::LineBreak);
         c.pause(1);
         // All four keys are due at once, so the line is finished before the console next shows
         // its screen. No question or typing is heard, just the completed row "Name: Rex".
         l.type("Rex\r", l.now);
         c.readLine("Name: ");
         pressAt(l, 'a', 3000);
         pressAt(l, ',', 3100);
         pressAt(l, '\r', 3200);
         pressAt(l, '\r', 3300);
         // The answer "a," is refused with "Redo from start" and the prompt is asked again within
         // the same call. The Enter at 3300 then gives an empty answer, logged as "! " with
         // nothing after it.
         c.readLine("Name: ");
         c.pause(1);
       },
       {"= Load", "+ Name: Rex", "? Name: ", "> a", "> ,", "! a,", "+ Redo from start", "? Name: ",
        "! "}},
  };
  return table;
}

TEST(TextView, WhatAListenerHearsOnEachKindOfScreen) {
  for (const Case& k : cases()) {
    SCOPED_TRACE(k.name);
    Listener l;
    Console c(l);
    try {
      // Running out of keys is an accepted way for a case to end; the log gathered up to then is
      // still compared.
      k.play(c, l);
    } catch (const test::NoMoreKeys&) {
    }
    EXPECT_EQ(l.heard, k.heard);
  }
}

// The game's own screens, each run until it waits for a key: the choices
// they offer, and what a key pressed there is said to choose.
TEST(TextView, TheChoicesOfTheGamesScreensAndWhatAKeyChooses) {
  using Run = std::function<void(test::Harness&)>;
  // Wraps a plain screen function and drops the Screen it returns, so the test stays on that
  // function and does not go on to the next screen.
  const auto screen = [](Screen (*fn)(Game&)) { return [fn](test::Harness& h) { fn(h.game); }; };
  const struct {
    const char* what;
    // Keys played before the choices are read. For the wizard, "252" picks Labrador, a brown coat
    // and light blue eyes, which leaves the name as the next question.
    const char* script;
    Run run;
    std::vector<Choice> choices;
    std::vector<std::pair<std::string, std::string>> said;  // key, what it chose
  } cases[] = {
      {"the title", "", screen(titleScreen),
       {{"N", "New Game"}, {"L", "Load Game"}, {"C", "Credits"}, {"Q", "Quit"}},
       {{"n", "New Game"}, {"Q", "Quit"}}},
      {"the breed question", "", screen(newPetWizard),
       {{"1", "Westie"}, {"2", "Labrador"}, {"3", "German Shepard"}}, {}},
      {"the colour question under the breed question, its keys named again", "2", screen(newPetWizard),
       {{"1", "Black"}, {"2", "White"}, {"3", "Blonde"}, {"4", "Purple"}, {"5", "Brown"}}, {{"1", "Black"}}},
      {"two to a line, in the order of their keys", "25", screen(newPetWizard),
       {{"1", "Dark Blue"}, {"2", "Light Blue"}, {"3", "Red"}, {"4", "Black"}, {"5", "Brown"}}, {}},
      {"a typed answer: none", "252", screen(newPetWizard), {}, {}},
      {"a question of two keys", "252Rex{enter}", screen(newPetWizard), {{"M", "M"}, {"F", "F"}},
       {{"f", "F"}}},
      {"the last question alone", "252Rex{enter}m", screen(newPetWizard), {{"Y", "Y"}, {"N", "N"}}, {}},
      {"a question on a line of its own", "252Rex{enter}mn{enter}", screen(newPetWizard),
       {{"Y", "Y"}, {"N", "N"}}, {}},
      {"the dog's screen", "",
       [](test::Harness& h) {
         h.game.Player.autosave = 0;
         showStatus(h.game);
       },
       {{"1", "Food"}, {"2", "Vet"}, {"3", "Games"}, {"4", "Shop"}, {"5", "Work"}, {"6", "Toilet"},
        {"7", "Quit"}, {"8", "Save"}},
       // No such option: the key itself; Enter or an extended key chooses nothing.
       {{"6", "Toilet"}, {"9", "9"}, {"\r", ""}, {std::string("\0H", 2), ""}}},
      {"the cupboard", "", screen(cupboard),
       {{"1", "Dog Food: 2"}, {"2", "Bones: 1"}, {"3", "Treats: 1"}, {"4", "Ice Cream: 0"}, {"5", "Leave"},
        {"6", "Goto Shop"}},
       {}},
      {"the vet: a price in brackets stays", "",
       [](test::Harness& h) {
         h.game.Player.injury = 1;
         vet(h.game);
       },
       {{"1", "Leave($0)"}, {"2", "Heal the dog to 100% health($200)"}, {"3", "Fix the injury($300)"}}, {}},
      {"the games, keys that begin no word", "",
       [](test::Harness& h) {
         h.game.Player.ball = h.game.Player.toybone = h.game.Player.tv = 1;
         playMenu(h.game);
       },
       {{"1", "Main Menu"}, {"C", "Catch"}, {"T", "Toy Bone"}, {"W", "Watch TV"}}, {{"c", "Catch"}}},
      // Beside the shop's menu is the "You own" column; a heading ("Other")
      // inside it.
      {"the shop: prices, a heading inside its menu, another column", "", screen(petStore),
       {{"1", "Dog Food $30"}, {"2", "Bones $10"}, {"3", "Treats $50"}, {"4", "Ice Cream $60"},
        {"5", "Toy Bones$30"}, {"6", "Ball $30"}, {"7", "TV $400"}, {"8", "Leave"}, {"9", "Change some options"}},
       {{"3", "Treats $50"}, {"8", "Leave"}}},
      {"the option changer: a padded name, the coat's and eyes' words beside Quit", "", screen(optionChanger),
       {{"1", "Respray Rex 's Hair $500"}, {"2", "Felt tip over Rex 's eyes $400"},
        {"3", "Change AutoSave option."}, {"4", "Quit"}},
       {{"4", "Quit"}}},
      {"a question below the menu it came from, its keys named again", "1", screen(optionChanger),
       {{"1", "Black"}, {"2", "White"}, {"3", "Blonde"}, {"4", "Purple"}, {"5", "Brown"}}, {{"4", "Purple"}}},
      {"the quit menu: asides in brackets end a choice", "", screen(quitMenu),
       {{"1", "Save and Quit"}, {"2", "Just Quit"}, {"3", "Return to mainmenu"}, {"4", "Don't Quit"}},
       {{"3", "Return to mainmenu"}}},
      {"its question below it", "3", screen(quitMenu), {{"y", "Y"}, {"n", "N"}}, {{"y", "Y"}, {"1", "1"}}},
      {"its question on a screen of its own", "1", screen(quitMenu), {{"y", "Y"}, {"n", "N"}}, {}},
      {"the save menu", "", screen(saveMenu),
       {{"1", "Save and return to game"}, {"2", "Save and quit"}, {"3", "Don't save"}, {"4", "Load a game"}}, {}},
      {"the dog's name asked for: none", "", screen(loadGame), {}, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    test::InTempDir dir;
    // Built after the temporary directory is entered and destroyed before it is left, so files the
    // game writes by relative path land there.
    test::Harness h(k.script);
    test::newDog(h.game);
    try {
      k.run(h);
    } catch (const ScriptEnded&) {
    }
    const std::vector<Choice> choices = TextView::choices(h.console);
    EXPECT_EQ(choices, k.choices) << h.screen();
    // The case of the key does not matter: "c" finds the choice "C" and gives "Catch". An empty
    // said list checks nothing here.
    for (const auto& [key, chose] : k.said) EXPECT_EQ(TextView::optionOf(choices, key), chose) << key;
  }
}

TEST(TextView, LinesHoldTheLineBeingTypedAndThePictureFirst) {
  test::FakeFrontend fe;
  Console c(fe);
  c.setGraphicsScreen();
  c.printText("So you want a Male", Form::LineBreak);
  drawDog(c, 15, 0);
  // The dog is drawn after the text, yet its sentence comes first. No breed was passed, so it is
  // just "A dog".
  EXPECT_EQ(TextView::lines(c),
            (std::vector<std::string>{"A dog with a white coat and black eyes", "So you want a Male"}));
  c.clearScreen();
  // Clearing has to remove the picture as well as the text, or the dog's sentence would remain.
  EXPECT_TRUE(TextView::lines(c).empty());
  // A word the wrap cut goes on in the next row: one line; a wrap between
  // words leaves two.
  c.printText("Finally, what will you name you dog (Note: dogs name", Form::LineBreak);
  // Here column 40 holds the space before "so", so the rows stay two lines. In the text above, the
  // row ends inside "(Note:", after "(Not", and the halves are joined.
  c.printText("Unfornatly your dog has had no children so", Form::LineBreak);
  EXPECT_EQ(TextView::lines(c),
            (std::vector<std::string>{"Finally, what will you name you dog (Note: dogs name",
                                      "Unfornatly your dog has had no children", "so"}));
}

TEST(TextView, TheDogInWordsUsesTheGamesOwnColourWords) {
  struct Words {
    const char* breed;
    int16_t hair, eyes;
    const char* said;
  };
  // Coat and eyes have separate words for the same number: 3 is light blue as eyes in the dog's
  // screen case above, but cyan as a coat here. Numbers without a word, such as -4 and 300, are
  // said as numbers.
  for (const Words& w : std::vector<Words>{
           {"Westie", 8, 1, "A Westie with a black coat and dark blue eyes"},
           {"German Shepard", 14, 4, "A German Shepard with a blonde coat and red eyes"},
           {"Labrador", 5, 6, "A Labrador with a purple coat and brown eyes"},
           // Colours only a save file from elsewhere holds.
           {"", 3, 12, "A dog with a cyan coat and light red eyes"},
           {"", -4, 300, "A dog with a colour -4 coat and colour 300 eyes"},
       })
    EXPECT_EQ(describeDog(w.breed, w.hair, w.eyes), w.said);
}

}  // namespace
}  // namespace woof
