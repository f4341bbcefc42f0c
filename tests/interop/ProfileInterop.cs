// The profile's classes as the game's own code library declares them, serialised by the
// runtime's binary formatter. Compiled as the library "Tavrin" so the display name matches the
// one our writer uses.
//   write-rich OUT     a profile with every kind of value, long texts in several scripts, a list
//                      whose capacity leaves a long null run
//   write-fresh OUT    the profile a first start creates
//   write-set DIR      writes every profile of Set() into DIR, one file per name
//   dump IN            prints the profile in IN, one "name=value" line per field
//   resave IN OUT      reads IN and writes it again
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

namespace Tavrin {

[Serializable]
public class Player {
    [Serializable]
    public class Asset {
        public int m_id;
        public int m_score;
        public Asset(int id, int score) { m_id = id; m_score = score; }
    }

    public int m_version;
    public int m_gamePoints;
    public int m_highestScore;
    public int m_highestPerfect;
    public int m_recentScore;
    public int m_cumulativeScore;
    public int m_cumulativePerfect;
    public int m_latestCheckDay;
    public int m_feverValue;
    public int m_normalMission;
    public int m_normalMissionPoint;
    public string m_normalMissionStart;
    public int m_cumulativeMission;
    public int m_cumulativeMissionPoint;
    public string m_cumulativeMissionStart;
    public bool m_isRated;
    public int m_pet;
    public int m_skin;
    public List<Asset> m_skinAssets = new List<Asset>();
    public List<Asset> m_petAssets = new List<Asset>();
    public string m_filePathName;
    public Asset m_curPetAsset;
    public Asset m_curSkinAsset;
}

public static class Interop {
    static Player Rich() {
        var p = new Player();
        p.m_version = 1;
        p.m_gamePoints = 2147483000;
        p.m_highestScore = 812;
        p.m_highestPerfect = 97;
        p.m_recentScore = 233;
        p.m_cumulativeScore = 45021;
        p.m_cumulativePerfect = 3310;
        p.m_latestCheckDay = 31;
        p.m_feverValue = 99;
        p.m_normalMission = 17;
        p.m_normalMissionPoint = -5;
        p.m_normalMissionStart = "6/15/2009 1:45:30 PM";
        p.m_cumulativeMission = -1;
        p.m_cumulativeMissionPoint = 0;
        p.m_cumulativeMissionStart = "2009-06-15 \uc624\ud6c4 1:45:30";
        p.m_isRated = true;
        p.m_pet = 4;
        p.m_skin = 5;
        foreach (int id in new[] { 0, 3, 5, 7, 9 }) p.m_skinAssets.Add(new Player.Asset(id, id * 11));
        p.m_petAssets.Add(new Player.Asset(2, 40));
        p.m_petAssets.Add(new Player.Asset(4, 812));
        p.m_petAssets.Capacity = 300;
        var path = new StringBuilder("/data/\u0442\u0430\u0432\u0440\u0438\u043d/\ud83d\udc3e/");
        for (int i = 0; i < 40; ++i) path.Append("\uac00\ub098\ub2e4-\u00e9\u00df\u4e2d\u6587-");
        path.Append("player.dat");
        p.m_filePathName = path.ToString();
        p.m_curPetAsset = p.m_petAssets[1];
        p.m_curSkinAsset = p.m_skinAssets[2];
        return p;
    }

    static Player Fresh() {
        var p = new Player();
        p.m_version = 1;
        p.m_pet = -1;
        p.m_feverValue = 50;
        p.m_skinAssets.Add(new Player.Asset(0, 0));
        p.m_skin = 0;
        p.m_curSkinAsset = p.m_skinAssets[0];
        p.m_normalMission = 1;
        p.m_cumulativeMission = 1;
        p.m_filePathName = "/tmp/player.dat";
        return p;
    }

    static Player Claimed(string normal, string cumulative) {
        var p = Fresh();
        p.m_normalMission = 2;
        p.m_normalMissionStart = normal;
        p.m_cumulativeMission = 3;
        p.m_cumulativeMissionStart = cumulative;
        return p;
    }

    // A text made at run time, as the game's clock and paths make them: equal to another text but
    // not the same object.
    static string Made(string s) { return new string(s.ToCharArray()); }

    // The reference profiles: the states a game's profile passes through, and the ways the
    // runtime shares objects between members.
    static SortedDictionary<string, Player> Set() {
        var set = new SortedDictionary<string, Player>();
        set["runtime_fresh.dat"] = Fresh();
        set["runtime_rich.dat"] = Rich();
        set["runtime_claimed_normal.dat"] = Claimed(Made("12/25/2026 3:45:07 AM"), null);
        // Both tracks claimed within one second: equal texts, two objects.
        set["runtime_claimed_same_second.dat"] = Claimed(Made("12/25/2026 3:45:07 AM"), Made("12/25/2026 3:45:07 AM"));
        var shared = Made("12/25/2026 3:45:07 AM");
        set["runtime_shared_start.dat"] = Claimed(shared, shared);
        // The runtime has one empty string: every empty member is the same object.
        set["runtime_empty_starts.dat"] = Claimed("", string.Empty);
        var empty = Claimed("", "");
        empty.m_filePathName = "";
        set["runtime_all_texts_empty.dat"] = empty;
        var startIsPath = Claimed(null, null);
        startIsPath.m_normalMissionStart = startIsPath.m_filePathName;
        set["runtime_start_is_path.dat"] = startIsPath;
        var pathAndStarts = Claimed(Made("/tmp/player.dat"), null);
        pathAndStarts.m_cumulativeMissionStart = pathAndStarts.m_normalMissionStart;
        set["runtime_path_equal_start.dat"] = pathAndStarts;
        var noLists = Fresh();
        noLists.m_skinAssets = null;
        noLists.m_petAssets = null;
        noLists.m_curSkinAsset = null;
        set["runtime_no_lists.dat"] = noLists;
        var emptyLists = Fresh();
        emptyLists.m_skinAssets = new List<Player.Asset>();
        emptyLists.m_curSkinAsset = null;
        set["runtime_empty_lists.dat"] = emptyLists;
        var loose = Rich();
        loose.m_curPetAsset = new Player.Asset(9, 1);
        loose.m_curSkinAsset = null;
        set["runtime_current_not_owned.dat"] = loose;
        var crossed = Rich();
        crossed.m_curSkinAsset = crossed.m_petAssets[0];
        crossed.m_skinAssets.Add(crossed.m_petAssets[1]);
        set["runtime_current_in_other_list.dat"] = crossed;
        var twice = Fresh();
        twice.m_skinAssets.Add(twice.m_skinAssets[0]);
        twice.m_skinAssets.Add(new Player.Asset(3, 0));
        twice.m_skinAssets.Add(twice.m_skinAssets[0]);
        set["runtime_entry_twice.dat"] = twice;
        var wide = Fresh();
        for (int id = 1; id < 40; ++id) wide.m_skinAssets.Add(new Player.Asset(id, id));
        wide.m_skinAssets.RemoveRange(10, 25);
        wide.m_skinAssets.Capacity = 1000;
        set["runtime_wide_capacity.dat"] = wide;
        var extremes = Rich();
        extremes.m_version = int.MinValue;
        extremes.m_gamePoints = int.MaxValue;
        extremes.m_highestScore = int.MinValue;
        extremes.m_feverValue = -1;
        extremes.m_pet = int.MaxValue;
        extremes.m_skin = int.MinValue;
        extremes.m_isRated = false;
        extremes.m_normalMissionStart = new string('\u00e9', 300);
        set["runtime_extremes.dat"] = extremes;
        return set;
    }

    static string Text(string s) {
        if (s == null) return "null";
        var hex = new StringBuilder();
        foreach (byte b in Encoding.UTF8.GetBytes(s)) hex.Append(b.ToString("x2"));
        return "\"" + hex + "\"";
    }

    static int IndexOf(List<Player.Asset> list, Player.Asset a) {
        if (a == null || list == null) return -1;
        for (int i = 0; i < list.Count; ++i) if (Object.ReferenceEquals(list[i], a)) return i;
        return -2;
    }

    static int Capacity(List<Player.Asset> list) { return list == null ? -1 : list.Capacity; }

    // The list's modification counter is private; the file carries it all the same.
    static int Version(List<Player.Asset> list) {
        var field = typeof(List<Player.Asset>).GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance);
        return (int)field.GetValue(list);
    }

    static void List(StringBuilder o, string name, List<Player.Asset> list) {
        if (list == null) { o.Append(name).Append("=null\n"); return; }
        o.Append(name).Append("=[");
        for (int i = 0; i < list.Count; ++i) o.Append(i == 0 ? "" : ",").Append(list[i].m_id).Append(':').Append(list[i].m_score);
        o.Append("] capacity=").Append(Capacity(list)).Append(" version=").Append(Version(list)).Append('\n');
    }

    static string Dump(Player p) {
        var o = new StringBuilder();
        o.Append("m_version=").Append(p.m_version).Append('\n');
        o.Append("m_gamePoints=").Append(p.m_gamePoints).Append('\n');
        o.Append("m_highestScore=").Append(p.m_highestScore).Append('\n');
        o.Append("m_highestPerfect=").Append(p.m_highestPerfect).Append('\n');
        o.Append("m_recentScore=").Append(p.m_recentScore).Append('\n');
        o.Append("m_cumulativeScore=").Append(p.m_cumulativeScore).Append('\n');
        o.Append("m_cumulativePerfect=").Append(p.m_cumulativePerfect).Append('\n');
        o.Append("m_latestCheckDay=").Append(p.m_latestCheckDay).Append('\n');
        o.Append("m_feverValue=").Append(p.m_feverValue).Append('\n');
        o.Append("m_normalMission=").Append(p.m_normalMission).Append('\n');
        o.Append("m_normalMissionPoint=").Append(p.m_normalMissionPoint).Append('\n');
        o.Append("m_normalMissionStart=").Append(Text(p.m_normalMissionStart)).Append('\n');
        o.Append("m_cumulativeMission=").Append(p.m_cumulativeMission).Append('\n');
        o.Append("m_cumulativeMissionPoint=").Append(p.m_cumulativeMissionPoint).Append('\n');
        o.Append("m_cumulativeMissionStart=").Append(Text(p.m_cumulativeMissionStart)).Append('\n');
        o.Append("m_isRated=").Append(p.m_isRated ? "true" : "false").Append('\n');
        o.Append("m_pet=").Append(p.m_pet).Append('\n');
        o.Append("m_skin=").Append(p.m_skin).Append('\n');
        List(o, "m_skinAssets", p.m_skinAssets);
        List(o, "m_petAssets", p.m_petAssets);
        o.Append("m_filePathName=").Append(Text(p.m_filePathName)).Append('\n');
        o.Append("m_curPetAsset=").Append(IndexOf(p.m_petAssets, p.m_curPetAsset)).Append('\n');
        o.Append("m_curSkinAsset=").Append(IndexOf(p.m_skinAssets, p.m_curSkinAsset)).Append('\n');
        return o.ToString();
    }

    static void Save(Player p, string path) {
        using (var f = File.Create(path)) new BinaryFormatter().Serialize(f, p);
    }

    static Player Read(string path) {
        using (var f = File.OpenRead(path)) return (Player)new BinaryFormatter().Deserialize(f);
    }

    public static int Main(string[] args) {
        if (args.Length < 2) { Console.Error.WriteLine("usage: write-rich|write-fresh|write-set|dump|resave FILE [OUT]"); return 2; }
        switch (args[0]) {
            case "write-rich": Save(Rich(), args[1]); return 0;
            case "write-fresh": Save(Fresh(), args[1]); return 0;
            case "write-set":
                foreach (var entry in Set()) Save(entry.Value, Path.Combine(args[1], entry.Key));
                return 0;
            case "dump": Console.Out.Write(Dump(Read(args[1]))); return 0;
            case "resave": Save(Read(args[1]), args[2]); return 0;
        }
        Console.Error.WriteLine("unknown mode " + args[0]);
        return 2;
    }
}

}
