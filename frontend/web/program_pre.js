// Every program module of the page starts with this: its game directory is the browser's
// persistent storage (IndexedDB), loaded before the program runs and written back after the
// program has saved a file. The page hands over the shipped files; the settings file among
// them is put there only when the storage has none yet, so a changed setting holds.
//
// The storage takes what changed by the files' times. A browser's clock can be coarse (some
// round it to 100 ms or more for privacy) or stand still, so a file that was replaced since
// the last load or save but shows the same time gets a later one before the save.
var kyStored = {};

function kyRemember(dir) {
  kyStored = {};
  FS.readdir(dir).forEach(function (name) {
    if (name === '.' || name === '..') return;
    var node = FS.lookupPath(dir + '/' + name).node;
    kyStored[dir + '/' + name] = { id: node.id, time: node.timestamp };
  });
}

function kyMarkReplaced(dir) {
  FS.readdir(dir).forEach(function (name) {
    var path = dir + '/' + name;
    var was = kyStored[path];
    if (!was) return;
    var node = FS.lookupPath(path).node;
    if (node.id !== was.id && node.timestamp <= was.time) FS.utime(path, was.time + 1, was.time + 1);
  });
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var page = Module['kyPage'];
  var dir = '/game';
  FS.mkdir(dir);
  var stored = true;
  try {
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    stored = false;
  }
  addRunDependency('kysymora-storage');
  function fill() {
    var present = FS.readdir(dir).map(function (n) { return n.toUpperCase(); });
    page.shippedFiles.forEach(function (file) {
      if (file.keep && present.indexOf(file.name.toUpperCase()) >= 0) return;
      FS.writeFile(dir + '/' + file.name, file.bytes);
    });
    FS.chdir(dir);
    kyRemember(dir);
    removeRunDependency('kysymora-storage');
  }
  if (!stored) {
    page.storageFailed('load', 'no file system for the storage');
    fill();
    return;
  }
  FS.syncfs(true, function (error) {
    if (error) page.storageFailed('load', error);
    fill();
  });
});

Module['kyPersist'] = function () {
  kyMarkReplaced('/game');
  return new Promise(function (resolve) {
    FS.syncfs(false, function (error) {
      if (error) {
        Module['kyPage'].storageFailed('save', error);
        resolve(-1);
      } else {
        kyRemember('/game');
        resolve(0);
      }
    });
  });
};
