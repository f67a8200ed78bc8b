// The launcher's bridge, put into the launcher's page before any of the page's own scripts:
//   window.__OSKAN__.invoke(komut, argumanlar) -> Promise of the command's value; a failure
//     rejects with an Error whose message is the failure's text.
//   window.__OSKAN__.listen(olay, geriCagir) -> Promise of a function that stops listening;
//     geriCagir receives { payload }.
// Everything travels over one WebKit message handler with replies; the native side answers
// every call exactly once.
(() => {
  'use strict';
  const tasiyici = window.webkit.messageHandlers.oskan;
  const gonder = (ileti) => tasiyici.postMessage(ileti);

  // olay adı -> Map(numara -> geriCagir)
  const dinleyiciler = new Map();
  let sonNumara = 0;

  async function invoke(komut, argumanlar = {}) {
    return gonder({ tur: 'cagir', komut: String(komut), argumanlar });
  }

  async function listen(olay, geriCagir) {
    if (typeof geriCagir !== 'function') throw new TypeError('listen: geriCagir must be a function');
    const ad = String(olay);
    const numara = ++sonNumara;
    if (!dinleyiciler.has(ad)) dinleyiciler.set(ad, new Map());
    dinleyiciler.get(ad).set(numara, geriCagir);
    const birak = () => {
      const liste = dinleyiciler.get(ad);
      if (liste) liste.delete(numara);
    };
    try {
      // Tells the native side that the page now hears this event: it then sends what it
      // held back for it.
      await gonder({ tur: 'dinle', olay: ad });
    } catch (e) {
      birak();
      throw e;
    }
    return birak;
  }

  // Called by the native side with each event, in the order they were sent.
  function ulas(olay, payload) {
    const liste = dinleyiciler.get(olay);
    if (!liste) return;
    for (const geriCagir of [...liste.values()]) {
      try {
        geriCagir({ payload });
      } catch (e) {
        setTimeout(() => { throw e; });
      }
    }
  }

  // Window dragging: a press on an element marked data-surukle (but not on a control inside
  // it) asks the native side to move the window with the pointer.
  const DENETIM = 'button, a[href], input, select, textarea, label, summary, [role="button"], [contenteditable=""], [contenteditable="true"]';
  window.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || !(e.target instanceof Element)) return;
    const bolge = e.target.closest('[data-surukle]');
    if (!bolge) return;
    const denetim = e.target.closest(DENETIM);
    if (denetim && bolge.contains(denetim)) return;
    e.preventDefault();
    gonder({ tur: 'surukle' }).catch(() => {});
  }, true);

  const kopru = { invoke, listen };
  Object.defineProperty(kopru, '__ulas', { value: ulas });
  Object.defineProperty(window, '__OSKAN__', {
    value: Object.freeze(kopru), writable: false, configurable: false, enumerable: false,
  });
})();
