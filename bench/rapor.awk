# The report of bench/calistir.sh, from the figures it gathered, one "NAME<TAB>VALUE" a line:
# every run AD as sure.AD (wall s), bellek.AD (peak RSS MiB), cpu.AD (s), getirilen.AD (bytes
# nginx sent), parca_getirilen.AD (of them, for chunk requests), yuk.AD (load average before),
# surum.AD (the HTTP versions its requests used), baglanti_sayisi.AD (the connections nginx saw);
# the game, the ceiling, the driver's download totals, and in link mode the link runs' bounds
# and the chunk-settings table.
#   awk -f bench/rapor.awk DEGERLER
BEGIN { FS = "\t" }
{ d[$1] = $2 }

function mb(x) { return x / 1e6 }
function var(k) { return (k in d) && d[k] != "" }
function oran(ad, biz, es) { printf "  %-44s %6.2f\n", ad, biz / es }
function satir(etiket, ad, bayt) {
  printf "  %-26s %8.2f %9.0f %8.2f %8.2f %10.1f %8.1f %6s %6s %6s\n", etiket, d["sure." ad],
    mb(bayt) / d["sure." ad], d["cpu." ad], d["sunucu_cpu." ad], mb(d["getirilen." ad]), d["bellek." ad],
    d["yuk." ad], d["surum." ad], d["baglanti_sayisi." ad]
}
# One line of TLS's share: what the HTTPS run of AD_S cost beyond the plain http run AD_H, in
# the client's CPU, nginx's CPU and wall time.
function tls_satiri(etiket, ad_s, ad_h) {
  printf "  %-34s %+12.2f %+12.2f %+10.2f %+8.0f%%\n", etiket, d["cpu." ad_s] - d["cpu." ad_h],
    d["sunucu_cpu." ad_s] - d["sunucu_cpu." ad_h], d["sure." ad_s] - d["sure." ad_h],
    100 * (d["sure." ad_s] / d["sure." ad_h] - 1)
}
# A goal's line: met, NOT met, or unreachable (not met, and a bound this run measured lies
# short of it: the figures say which).
function hedef(metin, tamam, ayrinti, ulasilamaz) {
  printf "  %-52s %-11s %s\n", metin, (tamam ? "met" : (ulasilamaz ? "unreachable" : "NOT met")), ayrinti
}

# One line of the download totals: the first total the driver announced and its last count,
# against what nginx sent for chunks (the driver counts chunks; catalogs and manifests aside:
# a large game's manifest outweighs a chunk) and in all, the difference (first total - chunks
# sent) also in average compressed chunks of the manifest.
function toplam(etiket, ad, ort_z,   ilk, fark) {
  if (!var("ilk_indirilecek." ad)) return
  ilk = d["ilk_indirilecek." ad]
  if (ilk == "-") { printf "  %-22s %s\n", etiket, "no payload during its download (too short)"; return }
  fark = ilk - d["parca_getirilen." ad]
  printf "  %-22s %11.1f %11.1f %11.1f %11.1f %+11.1f %+8.1f\n", etiket, mb(ilk), mb(d["parca_getirilen." ad]),
    mb(d["getirilen." ad]), mb(d["son_indirilen." ad]), mb(fark), fark / ort_z
}

# The update's first total against the bytes it fetched, as "met? figures", over the update
# runs of ours that reported during their download (the local one, the link's).
function ilk_toplam_hedefi(   ad, adlar, etiket, i, n, ilk, fark, sayi, tamam, metin) {
  n = split("oskan_guncelleme b_oskan_guncelleme", adlar, " ")
  split("local link", etiket, " ")
  tamam = 1
  for (i = 1; i <= n; i++) {
    ad = adlar[i]
    if (!var("ilk_indirilecek." ad) || d["ilk_indirilecek." ad] == "-") continue
    ilk = d["ilk_indirilecek." ad]; sayi++
    fark = ilk - d["parca_getirilen." ad]; if (fark < 0) fark = -fark
    if (fark > d["ort_z2"]) tamam = 0
    metin = metin sprintf("%s %.2f vs %.2f MB; ", etiket[i], mb(ilk), mb(d["parca_getirilen." ad]))
  }
  if (!sayi) return "0 (no update reported during its download)"
  return tamam " (" metin sprintf("one chunk %.2f MB)", mb(d["ort_z2"]))
}

# One link run: wall time, bytes fetched, rate against the link's, and against the bound
# that six requests in flight allow.
function baglanti_satiri(etiket, ad, hiz,   s, g, sira) {
  s = d["sure." ad]; g = d["getirilen." ad]
  sira = var("sira." ad) ? sprintf("%8.2f %7.0f%%", d["sira." ad], 100 * d["sira." ad] / s) : sprintf("%8s %8s", "-", "-")
  printf "  %-24s %8.2f %10.1f %8.1f %7.0f%% %8.2f %7.0f%% %s %8.1f\n", etiket, s, mb(g), mb(g) / s,
    100 * g / s / hiz, d["sinir." ad], 100 * d["sinir." ad] / s, sira, d["bellek." ad]
}

END {
  c = d["cekirdek"]; b1 = d["boyut1"]; b2 = d["boyut2"]
  printf "Oskan Client install engine benchmark (%d cores, build %s, served over %s)\n", c, d["tur"],
    (d["protokol"] == "https" ? "HTTPS (HTTP/2 where the client asks for it)" : "plain HTTP/1.1")
  printf "Game shape %s: %.1f MB in %d files, seed %s, edits %s (v2: %.1f MB; %s MB changed)\n",
    d["sekil"], mb(b1), d["dosya1"], d["tohum"], d["duzenleme"], mb(b2),
    (d["degisen"] == "-" ? "-" : sprintf("%.1f", mb(d["degisen"])))
  printf "Chunks: v1 %d averaging %.2f MB compressed, v2 %d averaging %.2f MB\n",
    d["parca1"], mb(d["ort_z1"]), d["parca2"], mb(d["ort_z2"])
  printf "File cache: warm (read beforehand; resident: server tree %s%%, update seeds %s%%, repaired files %s%%)\n",
    d["sicak_agac"], d["sicak_tohum"], d["sicak_onarim"]
  printf "Fresh installs and repair: fastest of %d runs each; update and naive pipeline: one run\n\n", d["tekrar"]

  printf "  %-26s %8s %9s %8s %8s %10s %8s %6s %6s %6s\n", "run", "wall s", "MB/s", "cpu s", "srv cpu", "fetched MB", "RSS MiB", "load", "HTTP", "conns"
  print "  fresh install"
  satir("oskan kur", "oskan_taze", b1)
  if (var("sure.oskan_taze_http")) satir("oskan kur, plain http", "oskan_taze_http", b1)
  satir("casync extract", "casync_taze", b1)
  satir("naive curl|zstd|sha256sum", "saf", b1)
  print "  update (v1 -> v2)"
  satir("oskan kur", "oskan_guncelleme", b2)
  satir("casync extract --seed", "casync_guncelleme", b2)
  print "  repair (all files hashed)"
  satir("oskan kur (onar)", "oskan_onarim", b2)
  satir("sha256sum", "sha256sum", b2)
  print ""
  print "  ratios ours/peer"
  oran("fresh install wall, ours/casync", d["sure.oskan_taze"], d["sure.casync_taze"])
  oran("fresh install wall, ours/naive", d["sure.oskan_taze"], d["sure.saf"])
  oran("update wall, ours/casync", d["sure.oskan_guncelleme"], d["sure.casync_guncelleme"])
  oran("update bytes fetched, ours/casync", d["getirilen.oskan_guncelleme"], d["getirilen.casync_guncelleme"])
  oran("repair speed, ours/sha256sum", d["sure.sha256sum"], d["sure.oskan_onarim"])
  oran("peak RSS fresh install, ours/casync", d["bellek.oskan_taze"], d["bellek.casync_taze"])
  oran("peak RSS update, ours/casync", d["bellek.oskan_guncelleme"], d["bellek.casync_guncelleme"])
  print ""

  print "  download totals (MB): the driver's first total against the chunk bytes nginx sent"
  printf "  %-22s %11s %11s %11s %11s %11s %8s\n", "", "first total", "chunks sent", "all sent", "last count", "difference", "chunks"
  toplam("fresh install", "oskan_taze", d["ort_z1"])
  toplam("update", "oskan_guncelleme", d["ort_z2"])
  toplam("link, fresh install", "b_oskan_taze", d["ort_z1"])
  toplam("link, update", "b_oskan_guncelleme", d["ort_z2"])
  print ""

  sha = d["sha"]; ort_taze = mb(b1) / d["sure.oskan_taze"]
  # The CPU ceiling: the CPU time of the work every install of this game must do here, spread
  # over the cores. Client and server share them, so the fetch counts on both sides; the
  # kernel's write-back threads are left out of the writing's share, so the ceiling errs high.
  p = d["protokol"]
  # Hashing as the engine hashes: a file of one chunk once, as its chunk; a file of more
  # chunks twice, for its chunks and for itself, in one pass of two streams side by side.
  sha_bir = d["sha_bir"] ? d["sha_bir"] : sha; sha_iki = d["sha_iki"] ? d["sha_iki"] : sha
  cok = d["cok_parcali"]
  s_zstd = mb(b1) / d["zstd"]; s_sha = mb(b1 - cok) / sha_bir + 2 * mb(cok) / sha_iki
  s_getirme = d["cpu.curl_" p] + d["sunucu_cpu.curl_" p]
  # Every write run, through the page cache ("") and past it ("d"), by 1, 2 and 4 writers. The
  # CPU ceiling takes the least CPU of all; the disk's ceiling is what several writers side by
  # side reach either way: the engine writes with several, so one writer's rate is no limit of
  # its design.
  s_yazma = d["yazma_cpu1"]; yazma = 0
  for (kip = 0; kip < 2; kip++) for (n = 1; n <= 4; n *= 2) {
    k = (kip ? "d" : "") n
    if (d["yazma_cpu" k] < s_yazma) s_yazma = d["yazma_cpu" k]
    if (n > 1 && d["yazma" k] > yazma) {
      yazma = d["yazma" k]; yazma_ad = (n == 2 ? "two" : "four") " writers" (kip ? ", past the cache" : "")
    }
  }
  cpu_tavan = c * mb(b1) / (s_zstd + s_sha + s_getirme + s_yazma)
  en_dusuk = cpu_tavan; ad_dusuk = "CPU"
  if (yazma < en_dusuk) { en_dusuk = yazma; ad_dusuk = "writing, " yazma_ad }
  en_kisa = mb(b1) / en_dusuk
  # Repair fetches the signed documents, then reads every file from the file cache and hashes it.
  # Repair hashes two files side by side on each core, and its largest file in one stream:
  # it takes no less than that file alone.
  s_onarim = (mb(b2) / sha_iki + d["cpu.okuma"]) / c
  s_en_buyuk = mb(d["en_buyuk2"]) / sha_bir + d["cpu.okuma"] * d["en_buyuk2"] / b2
  onarim_tavan = mb(b2) / (d["sure.belgeler"] + (s_en_buyuk > s_onarim ? s_en_buyuk : s_onarim))
  print "  ceiling of this machine"
  printf "  %-50s %6.0f MB/s\n", "SHA-256, one core (openssl speed -evp sha256)", sha
  printf "  %-50s %6.0f MB/s (both streams' bytes; one alone %.0f MB/s)\n", "SHA-256, two streams side by side on one core", sha_iki, sha_bir
  printf "  %-50s %6.0f MB/s (ratio %s)\n", "zstd -d, one core (zstd -b3, largest file)", d["zstd"], d["zstd_oran"]
  print "  CPU time of the work every fresh install of this game does here:"
  printf "  %-50s %6.2f s\n", "  decompressing every chunk", s_zstd
  printf "  %-50s %6.2f s (%.0f MB in files of more than one chunk)\n", "  SHA-256 of every chunk and of every file", s_sha, mb(cok)
  printf "  %-50s %6.2f s (curl %.2f s, nginx %.2f s)\n", "  fetching the chunks over " (p == "https" ? "HTTPS" : "plain http"),
    s_getirme, d["cpu.curl_" p], d["sunucu_cpu.curl_" p]
  printf "  %-50s %6.2f s (the least of the runs below)\n", "  writing the files durably", s_yazma
  printf "  %-50s %6.0f MB/s\n", "CPU: all of it on " c " cores", cpu_tavan
  print "  writing the game durably (staged, fsync, renamed into place, folders flushed), rate and CPU:"
  printf "  %-50s %22s %22s\n", "", "through the page cache", "past it (O_DIRECT)"
  printf "  %-50s %8.0f MB/s %5.2f s %8.0f MB/s %5.2f s  (no ceiling: for comparison)\n", "  one writer",
    d["yazma1"], d["yazma_cpu1"], d["yazmad1"], d["yazma_cpud1"]
  printf "  %-50s %8.0f MB/s %5.2f s %8.0f MB/s %5.2f s\n", "  two writers side by side",
    d["yazma2"], d["yazma_cpu2"], d["yazmad2"], d["yazma_cpud2"]
  printf "  %-50s %8.0f MB/s %5.2f s %8.0f MB/s %5.2f s\n", "  four writers side by side",
    d["yazma4"], d["yazma_cpu4"], d["yazmad4"], d["yazma_cpud4"]
  printf "  %-50s %6.0f MB/s (%s): a fresh install of %.2f s\n", "lowest ceiling", en_dusuk, ad_dusuk, en_kisa
  printf "  %-50s %6.0f MB/s (%.0f%% of the lowest ceiling)\n", "ours, fresh install", ort_taze, 100 * ort_taze / en_dusuk
  printf "  %-50s %6.0f MB/s (documents %.2f s, reading: cat's cpu %.2f s; the largest file alone %.2f s)\n", "repair: documents, reading and SHA-256 on " c " cores",
    onarim_tavan, d["sure.belgeler"], d["cpu.okuma"], s_en_buyuk
  print ""

  # TLS's least cost here: the client's and the server's extra CPU of curl's own fetch of the
  # same chunks, spread over both cores, against the plain http install's wall time.
  if (var("sure.curl_https") && var("sure.oskan_taze_http")) {
    tls_en_az = (d["cpu.curl_https"] - d["cpu.curl_http"] + d["sunucu_cpu.curl_https"] - d["sunucu_cpu.curl_http"]) / c
    if (tls_en_az < 0) tls_en_az = 0
    print "  TLS's share: HTTPS against plain http over the same chunks (client and nginx on the same cores)"
    printf "  %-34s %12s %12s %10s %9s\n", "", "client cpu s", "nginx cpu s", "wall s", "wall"
    tls_satiri("curl, every chunk, six at once", "curl_https", "curl_http")
    tls_satiri("oskan kur, fresh install", "oskan_taze", "oskan_taze_http")
    printf "  TLS's least cost on these %d cores: curl's extra CPU and nginx's, spread over them: %.2f s = %.0f%% of\n", c, tls_en_az, 100 * tls_en_az / d["sure.oskan_taze_http"]
    printf "  the plain http install (%.2f s)\n", d["sure.oskan_taze_http"]
    print ""
  }

  if (d["baglanti"]) {
    hiz = d["mbit"] * 1e6 / 8
    printf "  simulated link: %s ms round trip, %s Mbit/s each way (%.1f MB/s)\n", d["rtt_ms"], d["mbit"], mb(hiz)
    printf "  %-24s %8s %10s %8s %8s %8s %8s %8s %8s %8s\n", "run", "wall s", "fetched MB", "MB/s", "of link", "bound s", "of bound", "rule s", "of rule", "RSS MiB"
    baglanti_satiri("fresh install, oskan", "b_oskan_taze", hiz)
    baglanti_satiri("fresh install, casync", "b_casync_taze", hiz)
    baglanti_satiri("update, oskan", "b_oskan_guncelleme", hiz)
    baglanti_satiri("update, casync --seed", "b_casync_guncelleme", hiz)
    print "  (bound: every chunk one request costing a round trip plus its transfer, six in flight,"
    print "  and never less than all the bytes at the link's rate; rule: the least time of the same"
    print "  chunks in the engine's order when six tasks hold their results until used in order, the"
    print "  link sending the responses one at a time in that order; start-up and writing cost nothing in both)"
    print ""
    print "  publisher's chunk settings, through the link"
    printf "  %-30s %7s %12s %11s %10s %10s\n", "setting", "chunks", "avg z MB", "update MB", "fresh s", "update s"
    for (i = 0; ("ayar." i ".metin") in d; i++) {
      if (d["ayar." i ".durum"] != "tamam") {
        printf "  %-30s %s\n", d["ayar." i ".metin"], "desteklenmiyor"
        continue
      }
      printf "  %-30s %7d %12.2f %11.1f %10.2f %10.2f\n", d["ayar." i ".metin"], d["ayar." i ".parca"],
        mb(d["ayar." i ".ort_z"]), mb(d["getirilen.a" i "_guncelleme"]), d["sure.a" i "_taze"],
        d["sure.a" i "_guncelleme"]
    }
    print ""
  }

  print "  goals"
  s_ot = d["sure.oskan_taze"]; s_ct = d["sure.casync_taze"]
  hedef("fresh install >= 2.5x as fast as casync", s_ct / s_ot >= 2.5,
    sprintf("(%.2fx; the lowest ceiling allows %.2fx)", s_ct / s_ot, s_ct / en_kisa), s_ct / en_kisa < 2.5)
  hedef("fresh install >= 75% of the lowest ceiling", ort_taze >= 0.75 * en_dusuk,
    sprintf("(%.0f of %.0f MB/s: %.0f%%)", ort_taze, en_dusuk, 100 * ort_taze / en_dusuk))
  if (var("sure.oskan_taze_http")) {
    s_h = d["sure.oskan_taze_http"]
    hedef("fresh install over HTTPS within 10% of plain http", s_ot <= 1.1 * s_h,
      sprintf("(%.2f s vs %.2f s: %+.0f%%; HTTP/%s over %s connection(s)%s)", s_ot, s_h, 100 * (s_ot / s_h - 1),
        d["surum.oskan_taze"], d["baglanti_sayisi.oskan_taze"],
        (tls_en_az == "" ? "" : sprintf("; TLS's least cost here %+.0f%%", 100 * tls_en_az / s_h))),
      tls_en_az != "" && tls_en_az > 0.1 * s_h)
  }
  # Plain http: the run over it (in HTTPS mode the comparison run, else the fresh install).
  ad_h = var("sure.oskan_taze_http") ? "oskan_taze_http" : (d["protokol"] == "http" ? "oskan_taze" : "")
  if (ad_h != "") {
    hedef("HTTP/1.1: at most six connections per job", d["baglanti_sayisi." ad_h] <= 6,
      sprintf("(%s connections for %s)", d["baglanti_sayisi." ad_h], ad_h))
  }
  onarim = mb(b2) / d["sure.oskan_onarim"]
  hedef("repair >= 70% of the two-core SHA-256 rate", onarim >= 0.7 * 2 * sha,
    sprintf("(%.0f of %.0f MB/s: %.0f%%; repair's ceiling allows %.0f%%)", onarim, 2 * sha,
      100 * onarim / (2 * sha), 100 * onarim_tavan / (2 * sha)), onarim_tavan < 0.7 * 2 * sha)
  g_og = d["getirilen.oskan_guncelleme"]; g_cg = d["getirilen.casync_guncelleme"]
  hedef("update bytes fetched <= casync's with a seed", g_og <= g_cg, sprintf("(%.1f vs %.1f MB)", mb(g_og), mb(g_cg)))
  sonuc = ilk_toplam_hedefi()
  hedef("update: first total = chunk bytes fetched, +-1 chunk", substr(sonuc, 1, 1) == "1", substr(sonuc, 3))
  if (d["baglanti"]) {
    g = d["getirilen.b_oskan_taze"]; s = d["sure.b_oskan_taze"]
    # The bound's own share of the link: six requests in flight cap what any run can reach.
    hedef("link: fresh install >= 90% of the six-request bound", d["sinir.b_oskan_taze"] >= 0.9 * s,
      sprintf("(%.2f s against %.2f s: %.0f%%; %.0f%% of the link rate; the rule alone allows %.0f%%: %.2f s)",
        s, d["sinir.b_oskan_taze"], 100 * d["sinir.b_oskan_taze"] / s, 100 * g / s / hiz,
        100 * d["sinir.b_oskan_taze"] / d["sira.b_oskan_taze"], d["sira.b_oskan_taze"]),
      d["sinir.b_oskan_taze"] < 0.9 * d["sira.b_oskan_taze"])
    hedef("link: fresh install >= 2.5x as fast as casync", d["sure.b_casync_taze"] / s >= 2.5,
      sprintf("(%.2fx; the rule alone allows %.2fx)", d["sure.b_casync_taze"] / s,
        d["sure.b_casync_taze"] / d["sira.b_oskan_taze"]), d["sure.b_casync_taze"] / d["sira.b_oskan_taze"] < 2.5)
    hedef("link: update bytes fetched <= casync's", d["getirilen.b_oskan_guncelleme"] <= d["getirilen.b_casync_guncelleme"],
      sprintf("(%.1f vs %.1f MB)", mb(d["getirilen.b_oskan_guncelleme"]), mb(d["getirilen.b_casync_guncelleme"])))
  }
  en_cok = 0
  for (k in d) if (k ~ /^bellek\.(oskan_|b_oskan_|a[0-9]+_)[a-z_]+$/ && d[k] + 0 > en_cok) { en_cok = d[k] + 0; en_cok_ad = substr(k, 8) }
  hedef("peak RSS < 200 MiB in every run of ours", en_cok < 200, sprintf("(at most %.1f MiB, %s)", en_cok, en_cok_ad))
}
