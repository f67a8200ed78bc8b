'use strict';
// Glimmo, the demo's browser game: swap two neighbouring stones; three or more of one colour
// in a row or column burst, the stones above fall and new ones come from the top.
(() => {
  const BOYUT = 8;
  const RENK = 6;
  const tahta = document.getElementById('tahta');
  let taslar = [];
  let secili = null;
  let puan = 0;
  let hamle = 0;

  const rastgele = () => Math.floor(Math.random() * RENK);
  const ix = (s, k) => s * BOYUT + k;

  // Every stone that is part of a run of three or more.
  function eslesenler() {
    const bulunan = new Set();
    for (let s = 0; s < BOYUT; s++) {
      for (let k = 0; k < BOYUT; k++) {
        const r = taslar[ix(s, k)];
        if (k <= BOYUT - 3 && r === taslar[ix(s, k + 1)] && r === taslar[ix(s, k + 2)]) {
          for (let j = k; j < BOYUT && taslar[ix(s, j)] === r; j++) bulunan.add(ix(s, j));
        }
        if (s <= BOYUT - 3 && r === taslar[ix(s + 1, k)] && r === taslar[ix(s + 2, k)]) {
          for (let j = s; j < BOYUT && taslar[ix(j, k)] === r; j++) bulunan.add(ix(j, k));
        }
      }
    }
    return bulunan;
  }

  // Bursts runs until none is left; the stones above fall into the gaps.
  function patlat() {
    let toplam = 0;
    for (let bulunan = eslesenler(); bulunan.size; bulunan = eslesenler()) {
      toplam += bulunan.size;
      for (let k = 0; k < BOYUT; k++) {
        const sutun = [];
        for (let s = BOYUT - 1; s >= 0; s--) if (!bulunan.has(ix(s, k))) sutun.push(taslar[ix(s, k)]);
        for (let s = BOYUT - 1, i = 0; s >= 0; s--, i++) taslar[ix(s, k)] = i < sutun.length ? sutun[i] : rastgele();
      }
    }
    return toplam;
  }

  function ciz() {
    tahta.replaceChildren(...taslar.map((r, i) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'tas r' + r + (i === secili ? ' secili' : '');
      b.setAttribute('aria-label', 'Taş ' + (Math.floor(i / BOYUT) + 1) + '-' + ((i % BOYUT) + 1));
      b.addEventListener('click', () => sec(i));
      return b;
    }));
    document.getElementById('puan').textContent = String(puan);
    document.getElementById('hamle').textContent = String(hamle);
  }

  function sec(i) {
    if (secili === null) {
      secili = i;
    } else if (secili === i) {
      secili = null;
    } else {
      const a = secili;
      const komsu = Math.abs(a - i) === BOYUT || (Math.abs(a - i) === 1 && Math.floor(a / BOYUT) === Math.floor(i / BOYUT));
      secili = null;
      if (komsu) {
        [taslar[a], taslar[i]] = [taslar[i], taslar[a]];
        const kazanilan = patlat();
        if (kazanilan) {
          puan += kazanilan * 10;
          hamle += 1;
        } else {
          [taslar[a], taslar[i]] = [taslar[i], taslar[a]]; // no run: the swap is undone
        }
      }
    }
    ciz();
  }

  function yeniOyun() {
    taslar = Array.from({ length: BOYUT * BOYUT }, rastgele);
    patlat();
    puan = 0;
    hamle = 0;
    secili = null;
    ciz();
  }

  document.getElementById('yeni').addEventListener('click', yeniOyun);
  yeniOyun();
})();
