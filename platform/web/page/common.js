// What every part of the page uses: its elements by id, the panel's message
// line, and the player's choices kept for the next visit (none where the
// browser keeps no storage).
const $ = (id) => document.getElementById(id);
const message = (text) => { $('message').textContent = text; };
function storedChoice(key) {
  try { return localStorage.getItem(key); } catch (e) { return null; }
}
function keepChoice(key, value) {
  try { localStorage.setItem(key, value); } catch (e) { /* not kept */ }
}
