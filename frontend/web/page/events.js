// What happens in the page, for the page's parts that follow it without being called by name:
// a part adds a listener here and the others need not know it is there.
//
//   'program'  a line a program reports (start, run, exec, exit, fatal), as {line}
//   'screen'   what a screen says, as the plain front end writes it, as {text}
//   'judged'   an answer was judged, right or wrong, as {right, program}
//   'answered' the same answer as the game judged it, as {topic, number, player, question,
//              given, right, ms}: the question's place (1-10) and player (0 alone, 1 or 2),
//              what was typed or chosen ("b) Kuusi"), the milliseconds it took
//   'file'     a file of the game directory changed under the running program (a sound that
//              arrived, a setting another tab saved), as {name, bytes}
//   'ended'    the game ended and waits for a key to start again
//   'typed'    what has been typed into the line the game reads, as {text} ('' at a menu)
const hub = new EventTarget();

export function on(type, listener) {
  hub.addEventListener(type, (e) => listener(e.detail));
}

export function emit(type, detail = {}) {
  hub.dispatchEvent(new CustomEvent(type, { detail }));
}
