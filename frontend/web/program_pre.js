// Every program module of the page starts with this: its game directory is the browser's
// persistent storage (IndexedDB), loaded before the program runs and written back after the
// program has saved a file. The page hands over the shipped files; the settings file among
// them is put there only when the storage has none yet, so a changed setting holds.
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
  return new Promise(function (resolve) {
    FS.syncfs(false, function (error) {
      if (error) {
        Module['kyPage'].storageFailed('save', error);
        resolve(-1);
      } else {
        resolve(0);
      }
    });
  });
};
