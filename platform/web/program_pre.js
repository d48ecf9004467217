// Every program module of the page starts with this: its game directory is a folder in memory
// that the page fills before the program runs, with the shipped files and the player's own
// (the settings file, which the page keeps for the visit and in the browser's storage), and
// the teacher's packs beside it. What the program saves there goes back to the page; a file
// that changes meanwhile (a sound that arrived, a setting another tab saved) the page puts in
// place.
var kyDir = '/game';
var kyReady = false;

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir(kyDir);
  Module['kyPage'].gameFiles().forEach(function (file) {
    FS.writeFile(kyDir + '/' + file.name, file.bytes);
  });
  // A teacher's packs, apart from the game directory, as on the desktop, each set of them in a
  // folder of its own.
  FS.mkdir('/packs');
  Module['kyPage'].packFiles().forEach(function (pack) {
    FS.mkdirTree(pack.path.slice(0, pack.path.lastIndexOf('/')));
    FS.writeFile(pack.path, pack.bytes);
  });
  FS.chdir(kyDir);
  kyReady = true;
});

Module['kyReplaceFile'] = function (name, bytes) {
  if (kyReady) FS.writeFile(kyDir + '/' + name, bytes);
};

// Hands the player's files to the page: 0, or -1 when the browser's storage refused them,
// which the page then tells the player.
Module['kyPersist'] = function () {
  var page = Module['kyPage'];
  var saves = page.keptNames().map(function (name) {
    var path = kyDir + '/' + name;
    if (!FS.analyzePath(path).exists) return Promise.resolve(0);
    return page.saveFile(name, FS.readFile(path));
  });
  return Promise.all(saves).then(function (results) {
    return results.every(function (r) { return r === 0; }) ? 0 : -1;
  });
};
