// Runs in the page before the game's main(): the URL's parameters become the game's flags, and the
// player's data folder (/data) is IndexedDB through emscripten's IDBFS, read in before main reads
// the saved record. Module.laplineFlushData writes the folder back (after each save).
(function () {
  var params = new URLSearchParams(window.location.search);
  var args = ['--data-dir', '/data', '--content-dir', '/content'];
  // Each value is its own argument and goes through the game's own flag parser, which rejects
  // a bad one with the usage text, as on the command line.
  [['seed', '--seed'], ['lang', '--lang'], ['frames', '--frames'], ['log-level', '--log-level']].forEach(function (p) {
    if (params.has(p[0])) args.push(p[1], params.get(p[0]));
  });
  ['autoplay', 'dev'].forEach(function (p) {
    if (params.has(p)) args.push('--' + p);
  });
  Module['arguments'] = args;
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('lapline-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('[warning] the saved data could not be read from the browser storage: ' + err);
    Module['laplineDataReady'] = true;
    removeRunDependency('lapline-data');
  });
});

// One write-back at a time; a save during a write-back asks for one more after it.
Module['laplineFlushData'] = function () {
  if (Module['laplineFlushing']) {
    Module['laplineFlushAgain'] = true;
    return;
  }
  Module['laplineFlushing'] = true;
  FS.syncfs(false, function (err) {
    Module['laplineFlushing'] = false;
    Module['laplineFlushes'] = (Module['laplineFlushes'] || 0) + 1;
    if (err) console.error('[error] the saved data could not be written to the browser storage: ' + err);
    if (Module['laplineFlushAgain']) {
      Module['laplineFlushAgain'] = false;
      Module['laplineFlushData']();
    }
  });
};
