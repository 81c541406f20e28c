// Runs inside the game's script, before main: the profile folder and saving.
//
// The profile (the picture cache) lives in /profile, an IndexedDB mount. It is
// filled from the browser's storage before main starts, and written back after
// each file write (the game calls Module.mbSyncFiles) and when the page is
// hidden or left. The preference store needs none of this: it writes
// localStorage synchronously (src/devices/prefs_web.cpp).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/profile');
  FS.mount(IDBFS, {}, '/profile');
  addRunDependency('profile');
  FS.syncfs(true, function (err) {
    if (err) console.warn('merge-battle: the saved picture cache could not be read (' + err + '); starting without it');
    removeRunDependency('profile');
  });
});

(function () {
  var syncing = false, again = false;
  // One sync at a time; writes made during a sync start one more after it.
  Module.mbSyncFiles = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('merge-battle: the picture cache could not be saved (' + err + ')');
      if (again) { again = false; Module.mbSyncFiles(); }
    });
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.calledRun) Module.mbSyncFiles();
  });
  window.addEventListener('pagehide', function () { if (Module.calledRun) Module.mbSyncFiles(); });
})();
