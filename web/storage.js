// What the page does so that a player's progress outlives the browser's own
// clean-ups, and what it says when progress cannot be kept. The game's store
// (src/devices/prefs_web.cpp) calls window.mbStorage:
//
// - progress(): a level was won, so there is something worth keeping.
//   * The page asks the browser to keep this site's storage for good
//     (navigator.storage.persist()): once a page at most, three times a
//     browser at most, never at load, and not once it is kept. Firefox asks
//     the player; Chromium and WebKit decide by themselves. A refusal changes
//     nothing for the save, so it is not shown.
//   * On WebKit (Safari, and every browser of an iPhone) in a browser tab, a
//     small hint suggests adding the game to the home screen: WebKit deletes
//     what a site stored after seven days of browsing without a visit to it,
//     and a home-screen game keeps a count of its own. The hint shows once a
//     page until the player dismisses it, which is remembered.
// - notice(kind): the store cannot keep progress: 'unavailable' (the page has
//   no localStorage: private browsing, site data switched off) or 'refused'
//   (the browser refused a write: storage full). A notice in the game's look
//   says so, once a page, with OK.
//
// The page's own remembered choices live in localStorage beside the game's
// keys, under "merge-battle-page:" (the game's keys begin "merge-battle:").
'use strict';

(function () {
  const kAsked = 'merge-battle-page:persist-asked';   // how many times the browser was asked
  const kHintDone = 'merge-battle-page:home-hint-dismissed';
  const kMostAsks = 3;

  function remembered(key) {
    try { return window.localStorage.getItem(key); } catch (e) { return null; }
  }
  function remember(key, value) {
    try { window.localStorage.setItem(key, value); } catch (e) { /* not kept: asked again next time */ }
  }

  // WebKit's engine, in a tab: Safari's user agent, or any browser of an
  // iPhone or iPad (all of them are WebKit there). Blink's user agent also
  // names AppleWebKit, but with Chrome/ in it; Android has no WebKit browser.
  function webkitTab() {
    const ua = navigator.userAgent || '';
    const webkit = /AppleWebKit\//.test(ua) && !/(Chrome|Chromium|HeadlessChrome|Android)\b/.test(ua);
    const ios = /\b(iPhone|iPad|iPod)\b/.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1);
    const standalone = navigator.standalone === true ||
      (typeof window.matchMedia === 'function' && window.matchMedia('(display-mode: standalone)').matches);
    return (webkit || ios) && !standalone;
  }

  // A note in the game's look near the top of the screen, over the game,
  // with one button that closes it. One at a time; a later one waits.
  const queue = [];
  let showing = null;
  function note(kind, title, text, button, onClose) {
    if (showing) {
      queue.push(() => note(kind, title, text, button, onClose));
      return;
    }
    const box = document.createElement('div');
    box.className = 'mb-note';
    box.id = 'mb-note-' + kind;
    box.setAttribute('role', kind === 'storage' ? 'alertdialog' : 'dialog');
    const h = document.createElement('h2');
    h.textContent = title;
    const p = document.createElement('p');
    p.textContent = text;
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.textContent = button;
    ok.addEventListener('click', () => {
      box.remove();
      showing = null;
      if (onClose) onClose();
      const next = queue.shift();
      if (next) next();
    });
    box.append(h, p, ok);
    // Presses on the note are the note's: the game under it does not see them.
    for (const name of ['mousedown', 'mouseup', 'touchstart', 'touchend', 'keydown', 'keyup']) {
      box.addEventListener(name, (e) => e.stopPropagation());
    }
    document.body.appendChild(box);
    showing = box;
  }

  let noticed = false;
  let askedThisPage = false;
  let hintedThisPage = false;

  window.mbStorage = {
    notice(kind) {
      if (noticed) return;
      noticed = true;
      const text = kind === 'unavailable'
        ? 'This browser keeps nothing for this page (private browsing, or site data switched off), so your ' +
          'progress is lost when the page closes. Allow site data for this page to keep it.'
        : 'The browser refused to save your progress (its storage may be full). You can play on, but what you ' +
          'do now is lost when the page closes. Free some space, or export your save in Settings.';
      note('storage', 'Progress not saved', text, 'OK');
    },

    progress() {
      if (!askedThisPage && navigator.storage && navigator.storage.persist && navigator.storage.persisted) {
        askedThisPage = true;
        navigator.storage.persisted().then((kept) => {
          const asked = Number(remembered(kAsked)) || 0;
          if (kept || asked >= kMostAsks) return undefined;
          remember(kAsked, String(asked + 1));
          return navigator.storage.persist().then((granted) => {
            console.log('merge-battle: persistent storage ' + (granted ? 'granted' : 'not granted'));
          });
        }).catch((e) => console.log('merge-battle: persistent storage could not be asked for (' + e + ')'));
      }
      if (!hintedThisPage && webkitTab() && remembered(kHintDone) === null) {
        hintedThisPage = true;
        note('home', 'Keep your progress',
          'Add Merge Battle to your Home Screen (Share, then Add to Home Screen): in a browser tab, Safari ' +
          'may delete the progress of a game you have not opened for a week.',
          'Got it', () => remember(kHintDone, '1'));
      }
    },
  };
})();
