// Which tab of this browser keeps the save. The game's progress lives in the
// origin's storage, which every tab of the game shares; two tabs writing it
// at once would mix their boards and balances. So exactly one tab owns the
// save: it alone loads it and writes it, for as long as it lives. Another tab
// waits until its player asks to play there, then takes the save over: the
// tab that had it stops at once (it writes nothing more) and says it stopped,
// and only then does the new owner load the save, so it finds it exactly as
// the old owner left it.
//
// With the Web Locks API the owner holds an exclusive lock until the page
// goes; taking over steals it, and the old owner learns it from the lock's
// promise. Locks exist in every browser that runs the game's page under its
// policy, but only in a secure context (https, or this machine); elsewhere a
// BroadcastChannel stands in: the owner answers "who owns the save?", a new
// tab claims the save only when nobody answers, and two tabs claiming at once
// settle it by their random ids. (What that cannot see: an owner the browser
// froze in the background answers nobody.) With neither, each tab owns its save.
//
// mbSaveLock(name) returns {owned, onLost, acquire(), steal()}:
// - owned: true while this tab owns the save (read before every write);
// - onLost: set by the page; called once when another tab took the save; it
//   stops the game and returns a promise that resolves once nothing of this
//   tab's can reach the storage any more;
// - acquire(): resolves true once this tab owns the save, false when another
//   tab keeps it;
// - steal(): takes the save from whichever tab has it; resolves once this tab
//   owns it and the former owner said it stopped (or did not answer in time).
'use strict';

(function () {
  const kGraceMs = 1000;   // how long acquire() waits for a lock that is being released (a reload of the owner)
  const kStoppedMs = 5000; // how long steal() waits for the former owner to say it stopped
  const kAnswerMs = 300;   // without locks: how long a question waits for the owner's answer

  // Resolves true when a message that `match` accepts arrives within `ms`
  // (`send` runs once listening has begun), false when none does.
  function heard(channel, match, ms, send) {
    return new Promise((resolve) => {
      const done = (result) => {
        clearTimeout(timer);
        channel.removeEventListener('message', listen);
        resolve(result);
      };
      const listen = (e) => { if (e.data && match(e.data)) done(true); };
      const timer = setTimeout(() => done(false), ms);
      channel.addEventListener('message', listen);
      if (send) send();
    });
  }

  function lostBy(me, channel) {
    if (!me.owned) return;
    me.owned = false;
    Promise.resolve(me.onLost ? me.onLost() : undefined)
      .catch(() => {})
      .then(() => { if (channel) channel.postMessage({ t: 'stopped' }); });
  }

  function withWebLocks(name, channel) {
    const me = { owned: false, onLost: null };
    // Asks for the lock; resolves true once granted (the lock is then held
    // until the page goes), false when the request ends without it.
    const hold = (options) => new Promise((granted) => {
      navigator.locks.request(name, options, (lock) => {
        if (!lock) {
          granted(false);
          return undefined;
        }
        me.owned = true;
        granted(true);
        return new Promise(() => {});
      }).catch(() => {
        if (me.owned) lostBy(me, channel);  // stolen by another tab
        else granted(false);                // given up while waiting
      });
    });
    me.acquire = () => {
      const waiting = new AbortController();
      const timer = setTimeout(() => waiting.abort(), kGraceMs);
      return hold({ signal: waiting.signal }).then((ok) => {
        clearTimeout(timer);
        return ok;
      });
    };
    me.steal = async () => {
      // Only a lock that is held has an owner that will say it stopped.
      const held = await navigator.locks.query().then((s) => (s.held || []).some((l) => l.name === name), () => true);
      const stopped = held && channel ? heard(channel, (m) => m.t === 'stopped', kStoppedMs) : Promise.resolve();
      await hold({ steal: true });
      await stopped;
    };
    return me;
  }

  function withChannel(channel) {
    const me = { owned: false, onLost: null };
    const id = Array.from(crypto.getRandomValues(new Uint32Array(4)), (n) => n.toString(16).padStart(8, '0')).join('');
    channel.addEventListener('message', (e) => {
      const m = e.data || {};
      if (!me.owned) return;
      if (m.t === 'who' || m.t === 'claim') channel.postMessage({ t: 'here' });
      else if (m.t === 'take') lostBy(me, channel);
    });
    // An owner says so at once: a tab whose claim began a moment later, and
    // missed this one's, then hears it and gives way.
    const own = () => {
      me.owned = true;
      channel.postMessage({ t: 'here' });
    };
    me.acquire = async () => {
      if (await heard(channel, (m) => m.t === 'here', kAnswerMs, () => channel.postMessage({ t: 'who' }))) return false;
      const rival = (m) => m.t === 'here' || (m.t === 'claim' && m.id < id);
      if (await heard(channel, rival, kAnswerMs, () => channel.postMessage({ t: 'claim', id }))) return false;
      own();
      return true;
    };
    me.steal = async () => {
      await heard(channel, (m) => m.t === 'stopped', kStoppedMs, () => channel.postMessage({ t: 'take' }));
      own();
    };
    return me;
  }

  function alone() {
    const me = { owned: false, onLost: null };
    me.acquire = () => {
      me.owned = true;
      return Promise.resolve(true);
    };
    me.steal = () => me.acquire().then(() => undefined);
    return me;
  }

  window.mbSaveLock = function (name) {
    const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(name) : null;
    if (navigator.locks && typeof navigator.locks.request === 'function') return withWebLocks(name, channel);
    return channel ? withChannel(channel) : alone();
  };
})();
