// The choices the page offers as buttons (on the picture and in the
// large-text view), read from screens' lines (platform/web/page/choices.js).
// Needs node only: no browser, no packages, so it runs before the page is
// built.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);

// Lines as the text view gives them, the choices the page makes of them.
const kScreens = [
  ['the title', ['Woofingtale +', '(N)ew Game (L)oad Game (C)redits (Q)uit'],
   [['N', 'New Game'], ['L', 'Load Game'], ['C', 'Credits'], ['Q', 'Quit']]],
  ["the dog's screen", ['A brown dog.', '(1)Food (2)Vet (3)Games (4)Shop', '(5)Work (6)Toilet (7)Quit (8)Save',
                        'Money: $ 500 Age(in days): 0', 'Happiness: 100% Hunger: 0%'],
   [['1', 'Food'], ['2', 'Vet'], ['3', 'Games'], ['4', 'Shop'], ['5', 'Work'], ['6', 'Toilet'],
    ['7', 'Quit'], ['8', 'Save']]],
  ['a question answered before, its keys named again', ['Create a new charater.', 'Type of Dog: (1)Westie',
    '(2)Labrador', '(3)German Shepard', 'Now, choose a colour: (1)Black', '(2)White', '(3)Blonde',
    'Type the wrong character to start again'],
   [['1', 'Black'], ['2', 'White'], ['3', 'Blonde']]],
  ['two to a line, in the order of their keys', ['Eye Colour: (1)Dark Blue (4)Black', '(2)Light Blue(5)Brown',
                                                  '(3)Red'],
   [['1', 'Dark Blue'], ['2', 'Light Blue'], ['3', 'Red'], ['4', 'Black'], ['5', 'Brown']]],
  ['the last question alone', ['Name(and then press enter):Rex', 'Is it a male or female (M/F)',
    'Do you want AutoSave\u2555 to be on(Y/N). This makes the game automatically save.'],
   [['Y', 'Y'], ['N', 'N']]],
  ['a question on a line of its own', ['So you want a Male Brown Labrador', 'called Rex with Light Blue eyes.',
                                       'Picture:', 'Y/N'], [['Y', 'Y'], ['N', 'N']]],
  ['brackets that are no keys', ['(1)Leave($0)', 'Quendrow(My Dad)', 'Ahhhh...That\'s better.(Said your dog)'],
   [['1', 'Leave($0)']]],
  // The lines keep no column's spaces: a price ends a choice, but what
  // follows a choice without one stays with it.
  ['a shop: a heading inside its menu, prices, another column', ['Welcome to the pet store', 'Your money: $ 500',
    'Food Games You own', '(1)Dog Food $30 (5)Toy Bones$30 Dog Food : 2', '(2)Bones $10 (6)Ball $30 Bones : 1',
    '(3)Treats $50 Treats : 1', '(4)Ice Cream $60 Ice Cream: 0', 'Other Toy Bones: 0', '(7)TV $400 (8)Leave Ball : 0',
    '(9)Change some options TV : 0'],
   [['1', 'Dog Food $30'], ['2', 'Bones $10'], ['3', 'Treats $50'], ['4', 'Ice Cream $60'], ['5', 'Toy Bones$30'],
    ['6', 'Ball $30'], ['7', 'TV $400'], ['8', 'Leave Ball : 0'], ['9', 'Change some options TV : 0']]],
  ['a question below the menu it came from, its keys named again', ['Welcome to the Option Changer 2000',
    "(1)Respray aged 's Hair $500", "(2)Felt tip over aged 's eyes $400", '(3)Change AutoSave option.',
    '(4)Quit Hair Colour Eye Colour', 'Current Choices: AutoSave :Yes', 'Please choose a new colour.', '(1)Black',
    '(2)White', '(3)Blonde', '(4)Purple', '(5)Brown'],
   [['1', 'Black'], ['2', 'White'], ['3', 'Blonde'], ['4', 'Purple'], ['5', 'Brown']]],
  ['the same, one line between', ['(1)Respray Rex \'s Hair $500', '(2)Change AutoSave option.', '(3)Quit',
                                  'Please choose a new colour.', '(1)Black', '(2)White'],
   [['1', 'Black'], ['2', 'White']]],
  ['a typed answer: none', ['Load Game', 'Please type in the name of the dog you want to load(it must exist)',
                            'and press enter:'], []],
  ['no screen', [], []],
];

const source = fs.readFileSync(path.join(here, '../../platform/web/page/choices.js'), 'utf8');
const choicesOf = new Function(`${source}; return choicesOf;`)();
for (const [what, lines, expected] of kScreens)
  assert.deepEqual(choicesOf(lines).map((c) => [c.key, c.label]), expected, what);
console.log('choices: passed');
