// Writes the level-file fixtures with the reference BinaryFormatter, and reads our files back.
//   nrbf-fixtures.exe write DIR          fixtures into DIR (and how it reads some, as .jsonl)
//   nrbf-fixtures.exe dump FILE          one JSON line per record, as `glimmet levels dump` prints
//   nrbf-fixtures.exe reserialize FILE OUT   deserialize FILE and serialize the result to OUT
// Map lives in Glimmet.dll (and, under another naming, in Levels.Other.dll) beside this program.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

// Most of what the format can hold, for the reader tests and the fuzzer's seeds.
[Serializable]
struct Point
{
    public int X;
    public double Y;
}

[Serializable]
class Rich
{
    public string Name = "Glimmet \u2713 \u00fcn\u00efcode";
    public string Same;
    public char Letter = '\u00e9';
    public decimal Price = 12.34m;
    public DateTime When = new DateTime(2026, 12, 23, 10, 15, 0, DateTimeKind.Utc);
    public TimeSpan Span = TimeSpan.FromSeconds(90);
    public double[] Doubles = { 1.5, -2.25 };
    public int[,] Grid = { { 1, 2, 3 }, { 4, 5, 6 } };
    public int[][] Jagged = { new[] { 1 }, new[] { 2, 3 } };
    public object[] Mixed = { 42, "text", null, 3.5f, new Point { X = 1, Y = 2 } };
    public string[] Names = { "a", null, "b" };
    public Point Where = new Point { X = 7, Y = 8.5 };
    public Rich Next;
    public List<int> Ints = new List<int> { 1, 2, 3 };
    public bool[] Flags = { true, false };
    public char[] Chars = { 'a', '\u00df', '\u20ac' };
    public long Big = long.MinValue;
    public ulong UBig = ulong.MaxValue;
    public sbyte Small = -5;
    public ushort Port = 65000;
}

static class Program
{
    const string Glimmet = "Glimmet, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    const string Other = "Levels.Other, Version=3.2.1.0, Culture=neutral, PublicKeyToken=null";

    static int Main(string[] args)
    {
        if (args.Length == 2 && args[0] == "write") { WriteAll(args[1]); return 0; }
        if (args.Length == 2 && args[0] == "dump") { Console.Out.Write(Dump(args[1])); return 0; }
        if (args.Length == 3 && args[0] == "reserialize") { Reserialize(args[1], args[2]); return 0; }
        Console.Error.WriteLine("usage: write DIR | dump FILE | reserialize FILE OUT");
        return 2;
    }

    // The record of level i in every fixture list; the C++ tests compute the same.
    static object Record(Type mapType, int i)
    {
        object m = Activator.CreateInstance(mapType);
        Set(m, "Level", i);
        Set(m, "TargetScore", 1000 + 100 * i);
        Set(m, "LimitTime", 61f + 2f * (i - 1) + 0.25f);
        var fruits = new int[7];
        for (int k = 0; k < 5; k++) fruits[k] = (i + k) % 8 + 1;
        Set(m, "Fruits", fruits);
        Set(m, "Freeze", i % 7);
        Set(m, "Power1", i % 3);
        Set(m, "Power2", i % 5);
        Set(m, "Power3", i % 2);
        Set(m, "Stars", i % 4);
        Set(m, "Locked", i > 1 && i % 3 != 0);
        Set(m, "Win", i % 3 == 0);
        Set(m, "HightScore", i * 37);
        return m;
    }

    static void Set(object o, string field, object value)
    {
        o.GetType().GetField(field).SetValue(o, value);
    }

    static IList NewList(Type mapType, int capacity)
    {
        Type listType = typeof(List<>).MakeGenericType(mapType);
        return capacity < 0 ? (IList)Activator.CreateInstance(listType)
                            : (IList)Activator.CreateInstance(listType, capacity);
    }

    static IList Levels(Type mapType, int count)
    {
        IList list = NewList(mapType, -1);
        for (int i = 1; i <= count; i++) list.Add(Record(mapType, i));
        return list;
    }

    static void Save(string dir, string name, object graph)
    {
        using (var f = File.Create(Path.Combine(dir, name))) new BinaryFormatter().Serialize(f, graph);
    }

    static void WriteAll(string dir)
    {
        Directory.CreateDirectory(dir);
        Type map = Assembly.Load(Glimmet).GetType("Map", true);

        Save(dir, "list3.nrbf", Levels(map, 3));     // capacity 4: one ObjectNull after the records
        Save(dir, "list500.nrbf", Levels(map, 500)); // capacity 512: ObjectNullMultiple256
        Save(dir, "empty.nrbf", NewList(map, -1));   // no record, an empty _items

        // Nulls inside _size in runs of 1, 2, 255, 256 and 300, then 380 nulls of spare capacity.
        IList nulls = NewList(map, 1200);
        int level = 1;
        foreach (int run in new[] { 1, 2, 255, 256, 300, 0 })
        {
            nulls.Add(Record(map, level++));
            for (int k = 0; k < run; k++) nulls.Add(null);
        }
        Save(dir, "nulls.nrbf", nulls);

        // Fruits null, empty, and one array shared by two records.
        IList fruits = Levels(map, 4);
        Set(fruits[0], "Fruits", null);
        Set(fruits[1], "Fruits", new int[0]);
        Set(fruits[3], "Fruits", map.GetField("Fruits").GetValue(fruits[2]));
        Save(dir, "fruits.nrbf", fruits);

        // The same three records under another library name and version.
        Save(dir, "other-naming.nrbf", Levels(Assembly.Load(Other).GetType("Map", true), 3));

        var rich = new Rich();
        rich.Same = rich.Name;
        rich.Next = rich;
        Save(dir, "rich.nrbf", rich);

        // How the reference reads some of them, for our reader to match.
        foreach (string name in new[] { "list500", "fruits", "other-naming" })
            File.WriteAllText(Path.Combine(dir, name + ".jsonl"), Dump(Path.Combine(dir, name + ".nrbf")));
    }

    static string Number(float f)
    {
        if (float.IsNaN(f)) return "\"NaN\"";
        if (float.IsPositiveInfinity(f)) return "\"Infinity\"";
        if (float.IsNegativeInfinity(f)) return "\"-Infinity\"";
        return f.ToString("R", CultureInfo.InvariantCulture);
    }

    static string Dump(string file)
    {
        IList list;
        using (var f = File.OpenRead(file)) list = (IList)new BinaryFormatter().Deserialize(f);
        var sb = new StringBuilder();
        foreach (object m in list)
        {
            Func<string, object> get = name => m.GetType().GetField(name).GetValue(m);
            var fruits = (int[])get("Fruits");
            sb.Append("{\"Level\":").Append(get("Level"))
              .Append(",\"TargetScore\":").Append(get("TargetScore"))
              .Append(",\"LimitTime\":").Append(Number((float)get("LimitTime")))
              .Append(",\"Fruits\":[").Append(fruits == null ? "" : string.Join(",", fruits)).Append("]");
            foreach (string name in new[] { "Freeze", "Power1", "Power2", "Power3", "Stars" })
                sb.Append(",\"").Append(name).Append("\":").Append(get(name));
            sb.Append(",\"Locked\":").Append((bool)get("Locked") ? "true" : "false")
              .Append(",\"Win\":").Append((bool)get("Win") ? "true" : "false")
              .Append(",\"HightScore\":").Append(get("HightScore")).Append("}\n");
        }
        return sb.ToString();
    }

    static void Reserialize(string file, string output)
    {
        object graph;
        using (var f = File.OpenRead(file)) graph = new BinaryFormatter().Deserialize(f);
        using (var f = File.Create(output)) new BinaryFormatter().Serialize(f, graph);
    }
}
