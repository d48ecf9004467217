// Opened from a file, the page could fetch none of its programs, nor its own modules: it says
// so, where its modules would have started the game.
'use strict';

if (window.location.protocol === 'file:') {
  const line = document.getElementById('note');
  line.textContent = window.kysymoraMessages.tr('This page needs a web server: start one with sh tools/build.sh ' +
    'serve and open the address it gives.');
  line.hidden = false;
}
