// The page's own texts in the reader's language, as the programs on the desktop speak the
// player's. The page is written in English, the source text of the catalogues of po/; where
// the browser's language has a catalogue (written by the build from po/: page_messages.js,
// and pack_messages.js, fetched with the pack reader), the page shows that one: Finnish for
// fi and fi-FI. The game's screens are not texts of the page and stay as they are.
//
// Scripts look a text up with kysymoraMessages.tr (marked so, the build extracts it into the
// catalogue's template); an element of the page marked data-message has its text, title,
// aria-label and content (the page's description) looked up once, here. The installed page's
// name and description are the web manifest's: the build writes one for each catalogue
// (tools/page_messages.cpp), and the page links the one of its language.
'use strict';

window.kysymoraMessages = (() => {
  // The catalogue's parts: the page's, and those that came with a program (pack_messages.js).
  const parts = () => window.kysymoraCatalogues || [];
  const has = (object, key) => Object.prototype.hasOwnProperty.call(object, key);
  const wanted = ((navigator.languages && navigator.languages[0]) || navigator.language || 'en').toLowerCase();
  const language = has(parts()[0] || {}, wanted.split('-')[0]) ? wanted.split('-')[0] : 'en';
  const own = (english) => {
    for (const part of parts()) if (has(part, language) && has(part[language], english)) return part[language][english];
    return undefined;
  };

  function tr(english) {
    const text = own(english);
    return typeof text === 'string' ? text : english;
  }

  // The form for n of a text that counts: English and Finnish both have one for 1 alone.
  function trN(one, many, n) {
    const forms = own(one);
    const form = n === 1 ? 0 : 1;
    return Array.isArray(forms) ? forms[form] : [one, many][form];
  }

  // A text's %s and %d filled with the values in turn, %2$s by its number, so that a
  // translation may put them in its own order.
  function filled(format, ...values) {
    let next = 0;
    return format.replace(/%%|%(?:(\d+)\$)?[sd]/g, (match, at) => {
      if (match === '%%') return '%';
      return String(values[at ? Number(at) - 1 : next++]);
    });
  }

  for (const element of document.querySelectorAll('[data-message]')) {
    for (const attribute of ['title', 'aria-label', 'content']) {
      if (element.hasAttribute(attribute)) element.setAttribute(attribute, tr(element.getAttribute(attribute)));
    }
    if (element.children.length === 0 && element.textContent.trim() !== '') {
      element.textContent = tr(element.textContent.trim());
    }
  }
  document.documentElement.lang = language;
  const manifest = document.querySelector('link[rel="manifest"]');
  if (manifest && language !== 'en') {
    manifest.setAttribute('href', manifest.getAttribute('href').replace(/\.webmanifest$/, `.${language}.webmanifest`));
  }

  return { language, tr, trN, filled };
})();

// Opened from a file, the page could fetch none of its programs, nor its own modules: it says
// so, where its modules would have started the game.
if (window.location.protocol === 'file:') {
  const line = document.getElementById('note');
  line.textContent = window.kysymoraMessages.tr('This page needs a web server: start one with sh tools/build.sh ' +
    'serve and open the address it gives.');
  line.hidden = false;
}
