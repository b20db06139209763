#!/usr/bin/env python3
"""The renders and the saved LV2 state of the Ardour check (see essai-ardour.sh).

  comparer A.wav B.wav TOLERANCE [TRAMES TOLERANCE_AVANT]
                                   equal to within TOLERANCE, sample by sample, and not silent; the
                                   first TRAMES frames to within TOLERANCE_AVANT
  differer A.wav B.wav ECART       differ somewhere by more than ECART
  source FICHIER.wav MODELE.wav RETARD
                                   writes what the test source (source-essai.lua) plays from the
                                   transport's sample 0, RETARD frames late, as 32-bit float stereo,
                                   as long as MODELE
  dessiner SESSION POINTS          the LV2 instance's saved state gets the drawn shape POINTS, selected
  lire SESSION                     prints the LV2 instance's saved parameters and drawn shape
"""
import glob
import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

URI = "https://solvane.com/plugins/marelo"
# The framework's base 64: the byte count, a dot, then 6 bits a character, lowest bits first.
ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
MAGIQUE_XML = 0x21324356


def lire_wav(chemin):
    donnees = open(chemin, "rb").read()
    if donnees[:4] != b"RIFF" or donnees[8:12] != b"WAVE":
        sys.exit(f"{chemin}: not a WAV file")
    i, forme, echantillons = 12, None, None
    while i + 8 <= len(donnees):
        bloc, taille = donnees[i:i + 4], struct.unpack("<I", donnees[i + 4:i + 8])[0]
        if bloc == b"fmt ":
            forme = struct.unpack("<HHIIHH", donnees[i + 8:i + 24])
        elif bloc == b"data":
            echantillons = donnees[i + 8:i + 8 + taille]
        i += 8 + taille + (taille & 1)
    if forme is None or echantillons is None or forme[0] != 3 or forme[5] != 32:
        sys.exit(f"{chemin}: not a 32-bit float WAV file")
    return struct.unpack(f"<{len(echantillons) // 4}f", echantillons)


def ecrire_wav(chemin, trames, taux=48000):
    """Stereo 32-bit float WAV of (left, right) pairs."""
    donnees = struct.pack(f"<{2 * len(trames)}f", *[x for paire in trames for x in paire])
    forme = struct.pack("<HHIIHH", 3, 2, taux, taux * 8, 8, 32)
    with open(chemin, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(forme) + 8 + len(donnees)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(forme)) + forme)
        f.write(b"data" + struct.pack("<I", len(donnees)) + donnees)


def source(trames, retard, taux=48000):
    """The test source's samples, computed in double as its Lua does, in the same order."""
    resultat = []
    for i in range(trames):
        t = (i - retard) / taux
        resultat.append((0.4 * math.sin(2 * math.pi * 220 * t) + 0.1 * math.sin(2 * math.pi * 1375 * t),
                         0.3 * math.sin(2 * math.pi * 330 * t)))
    return resultat


def ecart_max(a, b):
    if len(a) != len(b):
        sys.exit(f"lengths differ: {len(a)} and {len(b)} samples")
    return max((abs(x - y) for x, y in zip(a, b)), default=0.0)


def depuis_base64(texte):
    taille, _, caracteres = texte.partition(".")
    valeur = 0
    for rang, c in enumerate(caracteres):
        valeur |= ALPHABET.index(c) << (6 * rang)
    return valeur.to_bytes(int(taille) + 1, "little")[:int(taille)]


def vers_base64(octets):
    valeur = int.from_bytes(octets, "little")
    nombre = (len(octets) * 8 + 5) // 6
    return f"{len(octets)}." + "".join(ALPHABET[(valeur >> (6 * i)) & 63] for i in range(nombre))


def fichier_etat(session):
    """The state.ttl the session file names for its LV2 instance."""
    fichiers = glob.glob(os.path.join(session, "*.ardour"))
    noms = re.findall(r'<lv2 [^>]*state-dir="([^"]+)"', open(fichiers[0], encoding="utf-8").read())
    if len(noms) != 1:
        sys.exit(f"{fichiers[0]}: {len(noms)} LV2 states, expected 1")
    chemins = glob.glob(os.path.join(session, "plugins", "*", noms[0], "state.ttl"))
    if len(chemins) != 1:
        sys.exit(f"no single {noms[0]}/state.ttl in {session}/plugins")
    return chemins[0]


def motif_etat():
    return re.compile(r'(<' + re.escape(URI) + r':StateString>\s*")([^"]*)(")')


def xml_etat(session):
    chemin = fichier_etat(session)
    texte = open(chemin, encoding="utf-8").read()
    trouve = motif_etat().search(texte)
    if trouve is None:
        sys.exit(f"{chemin}: no plug-in state")
    binaire = depuis_base64(trouve.group(2))
    magique, longueur = struct.unpack("<II", binaire[:8])
    if magique != MAGIQUE_XML:
        sys.exit(f"{chemin}: the plug-in state is not the framework's binary XML")
    return chemin, texte, trouve, ET.fromstring(binaire[8:8 + longueur].rstrip(b"\0").decode("utf-8"))


def parametres(racine):
    return {p.get("id"): p.get("value") for p in racine.iter("PARAM")}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    commande, args = sys.argv[1], sys.argv[2:]
    if commande in ("comparer", "differer"):
        a, b = lire_wav(args[0]), lire_wav(args[1])
        if commande == "comparer" and len(args) > 4:
            debut, seuil_avant = 2 * int(args[3]), float(args[4])
            ecart_avant = ecart_max(a[:debut], b[:debut])
            print(f"first {args[3]} frames: largest difference {ecart_avant:.3g}")
            if ecart_avant > seuil_avant:
                sys.exit(f"the first {args[3]} frames differ by more than {seuil_avant:g}")
            a, b = a[debut:], b[debut:]
        ecart, seuil = ecart_max(a, b), float(args[2])
        crete = max(abs(x) for x in a)
        print(f"{os.path.basename(args[0])} / {os.path.basename(args[1])}: "
              f"{len(a) // 2} frames, peak {crete:.4f}, largest difference {ecart:.3g}")
        if crete < 0.01:
            sys.exit("the render is silent")
        if commande == "comparer" and ecart > seuil:
            sys.exit(f"renders differ by more than {seuil:g}")
        if commande == "differer" and ecart <= seuil:
            sys.exit(f"renders differ by no more than {seuil:g}")
    elif commande == "source":
        ecrire_wav(args[0], source(len(lire_wav(args[1])) // 2, int(args[2])))
    elif commande == "dessiner":
        chemin, texte, trouve, racine = xml_etat(args[0])
        racine.set("formePerso", args[1])
        for p in racine.iter("PARAM"):
            if p.get("id") == "forme":
                p.set("value", "6.0")
        corps = ET.tostring(racine, encoding="utf-8")
        binaire = struct.pack("<II", MAGIQUE_XML, len(corps)) + corps + b"\0"
        texte = texte[:trouve.start(2)] + vers_base64(binaire) + texte[trouve.end(2):]
        open(chemin, "w", encoding="utf-8").write(texte)
    elif commande == "lire":
        _, _, _, racine = xml_etat(args[0])
        valeurs = parametres(racine)
        print(" ".join(f"{k}={valeurs.get(k)}" for k in ("quantite", "vitesse", "forme")))
        print(f"formePerso={racine.get('formePerso')}")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
