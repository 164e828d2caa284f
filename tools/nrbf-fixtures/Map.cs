// The level record as the game's file stores it: the fields in this order are the members.
using System;

[Serializable]
public class Map
{
    public int Level;
    public int TargetScore;
    public float LimitTime;
    public int[] Fruits = new int[5];
    public int Freeze;
    public int Power1;
    public int Power2;
    public int Power3;
    public int Stars;
    public bool Locked;
    public bool Win;
    public int HightScore;
}
